#pragma once
// The two small files that outlast a scene: the Pair game's last settings and last result.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/Cards.h"

namespace sprout {

class XMLFileLoad {
 public:
  static void WriteXMLFile(const std::string& _fileName, TypeElement type, bool isSeq, bool isSha, bool isPos, int count,
                           int level);
  // "Animal|True|False|True|6|3", or nothing when the file is missing, unreadable or empty.
  static std::optional<std::string> ReadXMLFile();
  static void WriteHistoryXML(int starCount, int level, int time, int wrong);
  static void ReadHistoryXML() {}
  // A game's own settings file beside the Pair settings ("/XmlFile/PuzzleConfig.xml"): one element
  // under "root" with the attributes in the order given. Written atomically; false when it could
  // not be written. The read gives the attributes of the first element, or nothing when the file
  // is missing, unreadable or empty.
  using Attributes = std::vector<std::pair<std::string, std::string>>;
  static bool WriteSettingsFile(const std::string& _fileName, const std::string& element, const Attributes& values);
  static std::optional<Attributes> ReadSettingsFile(const std::string& _fileName);
  static std::string SettingsPath();  // full path of "/XmlFile/Config.xml"
  static std::string HistoryPath();   // full path of "/XmlFile/PairHistory.xml"
};

}  // namespace sprout
