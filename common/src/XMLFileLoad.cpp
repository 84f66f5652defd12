// The Pair game's last settings and last result, as two small XML files.
#include "common/XMLFileLoad.h"

#include <filesystem>
#include <pugixml.hpp>
#include <sstream>

namespace sprout {

namespace {
// Stores settings and the latest game result as small XML documents, each a root element with one
// child whose attributes hold the values. Writers build the document in memory and pass it to one
// save routine, which makes the folder and replaces the file. Reading gives back the attributes as
// name and value pairs, or nothing when there is no usable file. File names are appended directly
// to a base folder chosen by platform, so they must begin with a slash.
const char* kSettingsFile = "/XmlFile/Config.xml";
const char* kHistoryFile = "/XmlFile/PairHistory.xml";

std::string SettingsBase() { return Application::isAndroid() ? Application::persistentDataPath() : Application::dataPath(); }
// The application folder of an Android package cannot be written, so the result goes beside the settings there.
std::string HistoryBase() { return Application::isAndroid() ? Application::persistentDataPath() : Application::dataPath(); }

const char* Bool(bool b) { return b ? "True" : "False"; }

// A file name under the base folder: no way out of it.
bool SafeName(const std::string& name) {
  // Whole path parts are compared, so "/XmlFile/a..b.xml" passes while "/XmlFile/../b.xml" is
  // refused.
  for (auto& part : std::filesystem::path(name))
    if (part == "..") return false;
  return !name.empty();
}

bool Save(const pugi::xml_document& doc, const std::string& path) {
  // Both folders must be known, whichever one the path uses; otherwise a path like
  // "/XmlFile/Config.xml" would point at the root of the disk.
  if (Application::dataPath().empty() || Application::persistentDataPath().empty()) {
    Debug::Log("没有数据文件夹, 不保存 " + path);
    return false;
  }
  std::filesystem::path p(path);
  if (p.has_parent_path() && !Files::IsDirectory(p.parent_path().string()) &&
      !Files::CreateDirectories(p.parent_path().string())) {
    Debug::Log("无法创建文件夹 " + p.parent_path().string());
    return false;
  }
  std::ostringstream out;
  // The text is complete before the file is touched, so the write is a single call with the whole
  // content.
  doc.save(out, "\t", pugi::format_default | pugi::format_no_declaration);
  return Files::WriteAtomic(path, out.str());
}
}  // namespace

std::string XMLFileLoad::SettingsPath() { return SettingsBase() + kSettingsFile; }
std::string XMLFileLoad::HistoryPath() { return HistoryBase() + kHistoryFile; }

void XMLFileLoad::WriteXMLFile(const std::string& _fileName, TypeElement type, bool isSeq, bool isSha, bool isPos,
                               int count, int level) {
  // ReadXMLFile reads these values back from Config.xml only, so settings saved under another name
  // need ReadSettingsFile.
  if (WriteSettingsFile(_fileName, "game",
                        {{"type", TypeName(type)},
                         {"sequence", Bool(isSeq)},
                         {"shape", Bool(isSha)},
                         {"position", Bool(isPos)},
                         {"count", std::to_string(count)},
                         {"level", std::to_string(level)}}))
    Debug::Log("文件写入成功");
}

std::optional<std::string> XMLFileLoad::ReadXMLFile() {
  auto values = ReadSettingsFile(kSettingsFile);
  if (!values) return std::nullopt;
  std::string out;
  // This list fixes the order of the result, whatever the order in the file. It must match the
  // attribute names in WriteXMLFile and the loop's count of 6.
  const char* names[] = {"type", "sequence", "shape", "position", "count", "level"};
  for (int i = 0; i < 6; ++i) {
    // The bar is added even when a value is missing, so later fields keep their place: without
    // "shape" the result reads like "x|True||False|3|2".
    if (i) out += "|";
    for (auto& [name, value] : *values)
      if (name == names[i]) {
        out += value;
        break;
      }
  }
  return out;
}

bool XMLFileLoad::WriteSettingsFile(const std::string& _fileName, const std::string& element, const Attributes& values) {
  if (!SafeName(_fileName)) {
    Debug::Log("设置文件名无效: " + _fileName);
    return false;
  }
  pugi::xml_document doc;
  pugi::xml_node node = doc.append_child("root").append_child(element.c_str());
  for (auto& [name, value] : values) node.append_attribute(name.c_str()) = value.c_str();
  return Save(doc, SettingsBase() + _fileName);
}

std::optional<XMLFileLoad::Attributes> XMLFileLoad::ReadSettingsFile(const std::string& _fileName) {
  if (!SafeName(_fileName)) return std::nullopt;
  std::string path = SettingsBase() + _fileName;
  auto text = Files::ReadAll(path);
  // A file that cannot be read gives nothing without a log line, as on a first start; a damaged
  // one is logged below.
  if (!text) return std::nullopt;
  pugi::xml_document doc;
  pugi::xml_parse_result r = doc.load_string(text->c_str());
  if (!r) {
    Debug::Log("设置文件无法读取: " + path + " (" + r.description() + ")");
    return std::nullopt;
  }
  pugi::xml_node node = doc.document_element().first_child();
  // The child's name is not checked, so any element is accepted. One without attributes gives an
  // empty list, which differs from no result.
  if (!node || node.type() != pugi::node_element) return std::nullopt;
  Attributes out;
  for (pugi::xml_attribute a : node.attributes()) out.emplace_back(a.name(), a.value());
  return out;
}

// The document is built anew each time, so the file holds just the latest result and no list of
// earlier ones.
void XMLFileLoad::WriteHistoryXML(int starCount, int level, int time, int wrong) {
  pugi::xml_document doc;
  pugi::xml_node h = doc.append_child("root").append_child("history");
  h.append_attribute("star") = starCount;
  h.append_attribute("level") = level;
  h.append_attribute("time") = time;
  h.append_attribute("wrong") = wrong;
  Save(doc, HistoryPath());
}

}  // namespace sprout
