// The Pair game's last settings and last result, as two small XML files.
#include "common/XMLFileLoad.h"

#include <filesystem>
#include <pugixml.hpp>
#include <sstream>

namespace sprout {

namespace {
const char* kSettingsFile = "/XmlFile/Config.xml";
const char* kHistoryFile = "/XmlFile/PairHistory.xml";

std::string SettingsBase() { return Application::isAndroid() ? Application::persistentDataPath() : Application::dataPath(); }
// The application folder of an Android package cannot be written, so the result goes beside the settings there.
std::string HistoryBase() { return Application::isAndroid() ? Application::persistentDataPath() : Application::dataPath(); }

const char* Bool(bool b) { return b ? "True" : "False"; }

// A file name under the base folder: no way out of it.
bool SafeName(const std::string& name) {
  for (auto& part : std::filesystem::path(name))
    if (part == "..") return false;
  return !name.empty();
}

bool Save(const pugi::xml_document& doc, const std::string& path) {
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
  doc.save(out, "\t", pugi::format_default | pugi::format_no_declaration);
  return Files::WriteAtomic(path, out.str());
}
}  // namespace

std::string XMLFileLoad::SettingsPath() { return SettingsBase() + kSettingsFile; }
std::string XMLFileLoad::HistoryPath() { return HistoryBase() + kHistoryFile; }

void XMLFileLoad::WriteXMLFile(const std::string& _fileName, TypeElement type, bool isSeq, bool isSha, bool isPos,
                               int count, int level) {
  if (!SafeName(_fileName)) {
    Debug::Log("设置文件名无效: " + _fileName);
    return;
  }
  pugi::xml_document doc;
  pugi::xml_node game = doc.append_child("root").append_child("game");
  game.append_attribute("type") = TypeName(type).c_str();
  game.append_attribute("sequence") = Bool(isSeq);
  game.append_attribute("shape") = Bool(isSha);
  game.append_attribute("position") = Bool(isPos);
  game.append_attribute("count") = count;
  game.append_attribute("level") = level;
  if (!Save(doc, SettingsBase() + _fileName)) return;
  Debug::Log("文件写入成功");
}

std::optional<std::string> XMLFileLoad::ReadXMLFile() {
  std::string path = SettingsPath();
  auto text = Files::ReadAll(path);
  if (!text) return std::nullopt;
  pugi::xml_document doc;
  pugi::xml_parse_result r = doc.load_string(text->c_str());
  if (!r) {
    Debug::Log("设置文件无法读取: " + path + " (" + r.description() + ")");
    return std::nullopt;
  }
  pugi::xml_node game = doc.document_element().first_child();
  if (!game || game.type() != pugi::node_element) return std::nullopt;
  std::string out;
  const char* names[] = {"type", "sequence", "shape", "position", "count", "level"};
  for (int i = 0; i < 6; ++i) {
    if (i) out += "|";
    out += game.attribute(names[i]).value();
  }
  return out;
}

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
