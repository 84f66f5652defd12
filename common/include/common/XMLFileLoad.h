#pragma once
// The two small files that outlast a scene: the Pair game's last settings and last result.
#include <optional>
#include <string>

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
  static std::string SettingsPath();  // full path of "/XmlFile/Config.xml"
  static std::string HistoryPath();   // full path of "/XmlFile/PairHistory.xml"
};

}  // namespace sprout
