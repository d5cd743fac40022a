/*
 * Finds the directories to load plug-ins from, loads them, and describes the registered plug-ins
 * as text or JSON. The search list comes from an environment variable followed by one directory
 * worked out from where the running code lies. Loading fills the library's registry, so
 * describePlugins() shows only what was loaded before it is called. Its descriptions are plain
 * copies, which writePluginList() formats without going back to the registry.
 */
#include "analysis/measure/PluginCatalog.h"

#include "analysis/measure/HtmlText.h"

#include <vemora/PluginLister.h>
#include <vemora/PluginLoader.h>
#include <vemora/Streams.h>

#include <nlohmann/json.hpp>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace vmr::analysis {

namespace fs = std::filesystem;

namespace {

// stat() follows symbolic links, so a link to a directory counts; a path that cannot be examined
// gives false.
bool isDirectory(const std::string &path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isFile(const std::string &path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Works on the text alone: "/usr/bin/x" gives "/usr/bin", "/x" gives "/", and "x" gives ".".
std::string parentOf(const std::string &path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos)
    return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string ownPath() {
  char path[PATH_MAX];
  // readlink() writes no terminating zero, so the string is built from the returned length. On
  // failure the path is empty, and defaultPluginDirectories() then takes the loader's own
  // directory.
  ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0)
    return {};
  return std::string(path, static_cast<std::size_t>(n));
}

// The entries of a colon-separated directory list, empty ones skipped.
std::vector<std::string> splitSearchPath(const std::string &list) {
  std::vector<std::string> entries;
  std::size_t at = 0;
  // With "a::b:" the rounds see "a", an empty entry, "b" and an empty entry at the end. The last
  // round starts at list.size(), where find() gives npos; at then passes the size and the loop
  // ends.
  while (at <= list.size()) {
    std::size_t colon = list.find(':', at);
    if (colon == std::string::npos)
      colon = list.size();
    if (colon > at)
      entries.push_back(list.substr(at, colon - at));
    at = colon + 1;
  }
  return entries;
}

} // namespace

std::vector<std::string> defaultPluginDirectories(const CodeLocation &code) {
  std::vector<std::string> directories;
  // The user's directories come before the default one, which is added in each case.
  if (const char *extra = std::getenv("VEMORA_PLUGIN_PATH"))
    directories = splitSearchPath(extra);
  if (code.file.empty()) {
    directories.push_back(vmr::PluginLoader::defaultPluginDirectory());
    return directories;
  }
  std::string codeDir = parentOf(code.file);
  std::string build = codeDir;
  // For "/b/bin/prog" and one level, codeDir is "/b/bin" and build becomes "/b".
  for (unsigned int level = 0; level < code.levelsBelowBuild; ++level)
    build = parentOf(build);
  // Both signs of a build tree are required; otherwise the code is taken as installed, and the
  // plug-in directory is resolved from codeDir. There "/usr/bin" with "../lib/p" becomes
  // "/usr/lib/p", by text only.
  if (isFile(build + "/CMakeCache.txt") && isDirectory(build + "/plugins"))
    directories.push_back(build + "/plugins");
  else
    directories.push_back((fs::path(codeDir) / code.installedPlugins).lexically_normal().string());
  return directories;
}

std::vector<std::string> defaultPluginDirectories() {
  return defaultPluginDirectories(CodeLocation{ownPath(), 1, VEMORA_PLUGIN_DIR_FROM_PROGRAM});
}

void loadPlugins(const std::vector<std::string> &paths, const graphio::NoteSink &warn) {
  // The loader and the registry report on vmr::warning(); their lines are
  // collected and passed on, so that they reach the user like every other
  // message of the program.
  std::ostringstream captured;
  vmr::setWarningStream(captured);
  for (const std::string &path : paths) {
    // A path that is neither a directory nor a regular file is passed over without a message.
    if (isDirectory(path))
      vmr::PluginLoader::loadPluginsFromDir(path);
    else if (isFile(path))
      vmr::PluginLoader::loadPluginLibrary(path);
  }
  // The library must not keep a reference to captured, which ends with this function.
  vmr::setWarningStream(std::cerr);
  std::istringstream lines(captured.str());
  for (std::string line; std::getline(lines, line);)
    if (!line.empty() && warn)
      warn(line);
}

std::vector<PluginDescription> describePlugins() {
  std::vector<PluginDescription> out;
  for (const std::string &name : vmr::PluginLister::availablePlugins()) {
    const vmr::Plugin *p = vmr::PluginLister::pluginInformation(name);
    // A name without information is skipped, so the list can be shorter than the registry's.
    if (p == nullptr)
      continue;
    PluginDescription d;
    d.name = p->name();
    d.group = p->group();
    d.category = p->category();
    d.release = p->release();
    d.vemoraRelease = p->vemoraRelease();
    d.date = p->date();
    d.author = p->author();
    d.infoHtml = p->info();
    d.info = htmlToText(d.infoHtml);
    for (const vmr::ParameterDescription &q : p->getParameters().getParameters())
      d.parameters.push_back(
          {q.name, q.typeName, q.defaultValue, q.help, q.mandatory, q.direction == vmr::OUT_PARAM});
    out.push_back(std::move(d));
  }
  return out;
}

void writePluginList(graphio::Sink &out, const std::vector<PluginDescription> &plugins, bool json) {
  if (json) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const PluginDescription &d : plugins) {
      nlohmann::ordered_json parameters = nlohmann::ordered_json::array();
      for (const ParameterSummary &q : d.parameters)
        parameters.push_back({{"name", q.name},
                              {"type", q.type},
                              {"default", q.defaultValue},
                              {"mandatory", q.mandatory},
                              {"help", q.help},
                              {"direction", q.result ? "out" : "in"}});
      list.push_back({{"name", d.name},
                      {"group", d.group},
                      {"category", d.category},
                      {"release", d.release},
                      {"vemora_release", d.vemoraRelease},
                      {"date", d.date},
                      {"author", d.author},
                      {"info", d.info},
                      {"info_html", d.infoHtml},
                      {"parameters", parameters}});
    }
    // Bytes that are not valid UTF-8 are replaced; the default handler would throw on a plug-in's
    // odd text. Other non-ASCII characters are written as they are.
    out.append(list.dump(2, ' ', false, nlohmann::json::error_handler_t::replace));
    out.append("\n");
    return;
  }
  bool first = true;
  for (const PluginDescription &d : plugins) {
    std::string &text = out.buffer();
    if (!first)
      text += "\n";
    first = false;
    text += d.name + "\n";
    auto field = [&](const char *label, const std::string &value) {
      text += "  ";
      text += label;
      // Pads the label to 19 characters, so "group:" gets 13 blanks. A label must not be longer,
      // as the unsigned difference would wrap.
      text.append(19 - std::string_view(label).size(), ' ');
      text += value + "\n";
    };
    field("group:", d.group);
    field("category:", d.category);
    field("release:", d.release);
    field("vemora release:", d.vemoraRelease);
    field("date:", d.date);
    field("author:", d.author);
    // The info text, its lines aligned under the first.
    std::string info;
    // The 21 blanks are the indent of 2 plus the label column of 19.
    for (char c : d.info) {
      info.push_back(c);
      if (c == '\n')
        info.append(21, ' ');
    }
    field("info:", info);
    // One line per parameter: name, type, default, then its help.
    for (const ParameterSummary &q : d.parameters) {
      // An out parameter has no default and is never required, so its line shows just type and
      // help.
      if (q.result) {
        field("result:", q.name + " (" + q.type + "): " + q.help);
        continue;
      }
      std::string line = q.name + " (" + q.type + ", ";
      line += q.mandatory
                  ? "required"
                  : "default " + (q.defaultValue.empty() ? std::string("none") : q.defaultValue);
      line += "): " + q.help;
      field("parameter:", line);
    }
    out.written();
  }
}

} // namespace vmr::analysis
