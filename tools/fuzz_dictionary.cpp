// Writes the fuzzers' dictionary of the scene format: the object keys, and every class, field,
// enumeration member, record field and operation name the class registry knows, the sound clip
// names and the template names of a templates folder, each as it stands in a scene file.
//
//   courier_fuzz_dictionary TEMPLATES_FOLDER             the dictionary on standard output
//   courier_fuzz_dictionary TEMPLATES_FOLDER --check F   exit 1 unless F holds exactly that
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>

#include "app/classes.h"
#include "platform/core/registry.h"
#include "platform/media/sound_clip.h"
#include "platform/scene/scene_builder.h"

namespace {

std::string Quoted(const std::string& text) {
  std::string out = "\"\\\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\\\"";
}

void AddFields(const std::vector<platform::FieldDef>& fields, std::set<std::string>& keys,
               std::set<std::string>& values);

void AddType(const platform::TypeDesc& t, std::set<std::string>& keys,
             std::set<std::string>& values) {
  if (t.enumDef) {
    for (const auto& [member, _] : t.enumDef->members) values.insert(member);
  }
  if (t.record) AddFields(t.record->fields, keys, values);
  if (t.element) AddType(*t.element, keys, values);
}

void AddFields(const std::vector<platform::FieldDef>& fields, std::set<std::string>& keys,
               std::set<std::string>& values) {
  for (const platform::FieldDef& f : fields) {
    keys.insert(f.name);
    AddType(*f.type, keys, values);
  }
}

std::string Dictionary(const std::filesystem::path& templates) {
  std::set<std::string> keys, values;
  for (const char* key : platform::SceneObjectKeys()) keys.insert(key);
  keys.insert("objects");
  keys.insert("type");
  keys.insert("enabled");
  for (const auto& cls : platform::Registry::Global().classes()) {
    values.insert(cls->name);
    AddFields(cls->fields, keys, values);
    for (const platform::OpDef& op : cls->ops) values.insert(op.name);
  }
  for (const platform::SoundClipDef& clip : platform::SoundClipSet::Global().clips()) {
    values.insert(clip.name);
  }
  for (const auto& entry : std::filesystem::directory_iterator(templates)) {
    if (entry.path().extension() == ".json") values.insert(entry.path().stem().string());
  }
  std::ostringstream out;
  out << "# The scene format's names for the fuzzers; written by tools/fuzz_dictionary.cpp.\n";
  for (const std::string& k : keys) out << Quoted(k) << ":\"\n";
  for (const std::string& v : values) out << Quoted(v) << "\"\n";
  return out.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && !(argc == 4 && std::string(argv[2]) == "--check")) {
    std::fprintf(stderr, "usage: %s TEMPLATES_FOLDER [--check FILE]\n", argv[0]);
    return 2;
  }
  courier::RegisterClasses();
  const std::string dictionary = Dictionary(argv[1]);
  if (argc == 2) {
    std::fputs(dictionary.c_str(), stdout);
    return 0;
  }
  std::ifstream in(argv[3], std::ios::binary);
  const std::string committed{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (committed == dictionary) return 0;
  std::fprintf(stderr,
               "%s differs from the class registry's names; rewrite it with\n"
               "  build/bin/courier_fuzz_dictionary content/templates > fuzz/scene.dict\n",
               argv[3]);
  return 1;
}
