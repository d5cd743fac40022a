// The host's plug-in machinery and the Label Propagation plug-in as a host
// sees it: loading the built module registers its one factory, the loader
// reports broken libraries and never loads one twice, the registry refuses
// duplicate names, and the plug-in answers its metadata and checks.
#include <vemora/BooleanProperty.h>
#include <vemora/DataSet.h>
#include <vemora/DoubleProperty.h>
#include <vemora/Graph.h>
#include <vemora/PluginLister.h>
#include <vemora/PluginLoader.h>
#include <vemora/PropertyAlgorithm.h>
#include <vemora/Streams.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Must equal the name the module registers under, since each lookup below goes by this text.
const std::string pluginName = "Label Propagation";
const std::string modulePath = std::string(VEMORA_PLUGIN_BUILD_DIR) + "/libLabelPropagation.so";

// Captures vmr::warning() for the life of the object.
class WarningCapture {
public:
  // The warning stream is shared by the whole host, and the destructor sets std::cerr, not
  // whatever was there before. Keep at most one capture alive at a time.
  WarningCapture() { vmr::setWarningStream(text); }
  ~WarningCapture() { vmr::setWarningStream(std::cerr); }
  // Splits what was captured so far at line ends. The final newline adds no empty entry, and no
  // output gives an empty vector, which tests use to show that nothing was warned about.
  std::vector<std::string> lines() const {
    std::vector<std::string> result;
    std::istringstream in(text.str());
    for (std::string line; std::getline(in, line);)
      result.push_back(line);
    return result;
  }

private:
  // Members are destroyed after the destructor's body, so the host has already let go of this
  // stream when it dies.
  std::ostringstream text;
};

// A fresh directory under the build tree, removed at the end of the test.
class ScratchDir {
public:
  explicit ScratchDir(const std::string &name)
      : path(fs::path(VEMORA_BINARY_DIR) / "plugin-registry-scratch" / name) {
    // An interrupted run may have left files here, and a stale library would add a report to a
    // directory scan. The directory therefore starts out empty.
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~ScratchDir() { fs::remove_all(path); }
  fs::path path;
};

// Safe to call from each test that needs the plug-in: a library loaded earlier in the process
// still reports loaded. A failed ASSERT returns from this helper only, so the calling test goes on
// after it.
void loadModule() {
  vmr::PluginLibraryReport report = vmr::PluginLoader::loadPluginLibrary(modulePath);
  ASSERT_TRUE(report.loaded) << report.error;
}

long count(const std::vector<std::string> &names, const std::string &name) {
  return std::count(names.begin(), names.end(), name);
}

// A graph with a result measure and the context a host builds to run a
// measure on it.
struct MeasureRun {
  // The order of the members matters: result and context are built from the graph's pointer, and
  // members are destroyed in reverse order, so the graph goes last.
  std::unique_ptr<vmr::Graph> graph{vmr::newGraph()};
  vmr::DoubleProperty result{graph.get()};
  vmr::DataSet dataSet;
  vmr::AlgorithmContext context{graph.get(), &dataSet, nullptr};
  // The measure finds its output property under the key "result"; without this entry the plug-in
  // refuses the context.
  MeasureRun() { dataSet.set("result", &result); }
};

// Hands the new object to the caller as an owner of the right type. When the cast fails the
// plug-in is deleted here, since nobody else holds it, and the caller gets null. A null context is
// enough for asking metadata.
std::unique_ptr<vmr::Algorithm> createAlgorithm(vmr::PluginContext *context) {
  vmr::Plugin *plugin = vmr::PluginLister::getPluginObject(pluginName, context);
  auto algorithm = dynamic_cast<vmr::Algorithm *>(plugin);
  EXPECT_NE(algorithm, nullptr);
  if (algorithm == nullptr)
    delete plugin;
  return std::unique_ptr<vmr::Algorithm>(algorithm);
}

} // namespace

// ---- loading --------------------------------------------------------------

TEST(PluginLoaderTest, LoadingTheBuiltModuleRegistersExactlyOneFactory) {
  // Other tests in this process may have loaded modules already, so the check is made against the
  // count before the scan, not against a fixed number.
  unsigned int before = vmr::PluginLister::numberOfPlugins();
  std::vector<vmr::PluginLibraryReport> reports =
      vmr::PluginLoader::loadPluginsFromDir(VEMORA_PLUGIN_BUILD_DIR);
  // Reports carry canonical paths, so the module's path is resolved the same way before comparing;
  // a build directory reached through a link would not match otherwise.
  auto ours = std::find_if(reports.begin(), reports.end(), [](const auto &r) {
    return r.path == fs::canonical(modulePath).string();
  });
  ASSERT_NE(ours, reports.end());
  EXPECT_TRUE(ours->loaded) << ours->error;
  EXPECT_EQ(ours->plugins, std::vector<std::string>{pluginName});
  // The directory also holds the other measure's module, with its own one
  // factory: each library loaded now adds exactly what it reports.
  unsigned int added = 0;
  for (const vmr::PluginLibraryReport &report : reports) {
    // A library met before still lists its plug-ins in the report but registers nothing now, so it
    // must not be counted. If both modules are new, added is 2; if one was loaded by an earlier
    // test, it is 1.
    if (report.loaded && !report.alreadyTried)
      added += static_cast<unsigned int>(report.plugins.size());
    if (report.path.find("libParallelLabelPropagation.so") != std::string::npos) {
      EXPECT_EQ(report.plugins, std::vector<std::string>{"Parallel Label Propagation"});
    }
  }
  EXPECT_EQ(vmr::PluginLister::numberOfPlugins(), before + added);
  EXPECT_EQ(count(vmr::PluginLister::availablePlugins(), pluginName), 1);

  // The factory is the library's one global object, visible by its name.
  void *handle = dlopen(modulePath.c_str(), RTLD_NOW | RTLD_NOLOAD);
  // RTLD_NOLOAD gives a handle only when the library is already in the process, so a non-null
  // result also shows that the loader has kept the module open.
  ASSERT_NE(handle, nullptr);
  EXPECT_NE(dlsym(handle, "LabelPropagationClusteringFactoryInitializer"), nullptr);
  dlclose(handle); // drops only the reference RTLD_NOLOAD took
}

TEST(PluginLoaderTest, NeverLoadsTheSameLibraryTwiceWhateverThePath) {
  loadModule();
  ScratchDir dir("twice");
  fs::create_symlink(modulePath, dir.path / "alias.so");
  // Taken after the module is in, so the count can only change if one of the repeated loads below
  // registers something.
  unsigned int registered = vmr::PluginLister::numberOfPlugins();
  WarningCapture warnings;

  // Three spellings of one file: the path already used, a symbolic link, and a detour through the
  // parent directory. Comparing the raw strings would take the last two for new libraries.
  std::vector<std::string> paths = {modulePath, (dir.path / "alias.so").string(),
                                    std::string(VEMORA_PLUGIN_BUILD_DIR) + "/../plugins/" +
                                        fs::path(modulePath).filename().string()};
  for (const std::string &path : paths) {
    vmr::PluginLibraryReport again = vmr::PluginLoader::loadPluginLibrary(path);
    EXPECT_TRUE(again.loaded) << path;
    EXPECT_TRUE(again.alreadyTried) << path;
    // Whatever path was asked for, the report names the resolved file, not the alias.
    EXPECT_EQ(again.path, fs::canonical(modulePath).string());
    EXPECT_EQ(again.plugins, std::vector<std::string>{pluginName});
  }
  std::vector<vmr::PluginLibraryReport> fromDir =
      vmr::PluginLoader::loadPluginsFromDir(dir.path.string());
  // The scratch directory holds nothing but the link, so the scan gives one report, again
  // recognised as the module already loaded.
  ASSERT_EQ(fromDir.size(), 1u);
  EXPECT_TRUE(fromDir[0].alreadyTried);

  EXPECT_EQ(vmr::PluginLister::numberOfPlugins(), registered);
  // Not opened again, so its factory did not try to register a second time.
  EXPECT_TRUE(warnings.lines().empty());
}

TEST(PluginLoaderTest, ReportsABrokenLibraryWithTheLoadersMessageAndGoesOn) {
  // The prefixes a_ and b_ put the broken file ahead of the good one in the reports, so a
  // successful second report proves that the scan went on after the failure.
  ScratchDir dir("broken");
  const fs::path broken = dir.path / "a_broken.so";
  // The temporary stream closes at the end of the statement, so the text is on disk before
  // anything tries to open the file.
  std::ofstream(broken) << "not a shared object\n";
  std::ofstream(dir.path / "notes.txt") << "ignored: not a library\n";
  fs::create_symlink(modulePath, dir.path / "b_label_propagation.so");

  // What the system loader itself says about that file.
  ASSERT_EQ(dlopen(broken.c_str(), RTLD_NOW | RTLD_LOCAL), nullptr);
  // dlerror returns the message of the latest failure and clears it, so it is read directly after
  // the failed dlopen, before the loader makes calls of its own.
  const std::string expected = dlerror();

  WarningCapture warnings;
  std::vector<vmr::PluginLibraryReport> reports =
      vmr::PluginLoader::loadPluginsFromDir(dir.path.string());
  // Three entries but two reports: notes.txt is passed over because it is not a library.
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_FALSE(reports[0].loaded);
  EXPECT_EQ(reports[0].path, fs::canonical(broken).string());
  EXPECT_EQ(reports[0].error, expected);
  EXPECT_TRUE(reports[0].plugins.empty());
  EXPECT_TRUE(reports[1].loaded) << reports[1].error;
  EXPECT_EQ(reports[1].plugins, std::vector<std::string>{pluginName});
  // Exactly one warning is expected, which also shows that neither the text file nor the good
  // library caused one.
  EXPECT_EQ(warnings.lines(),
            std::vector<std::string>{"PluginLoader: cannot load " + fs::canonical(broken).string() +
                                     ": " + expected});
  EXPECT_TRUE(vmr::PluginLister::pluginExists(pluginName));
}

TEST(PluginLoaderTest, ReportsMissingFilesAndUnreadableDirectories) {
  WarningCapture warnings;
  // A missing file yields a report with an error text, while a missing directory yields an empty
  // list. Each adds one warning, hence the two lines below.
  vmr::PluginLibraryReport missing = vmr::PluginLoader::loadPluginLibrary("/nonexistent/x.so");
  EXPECT_FALSE(missing.loaded);
  EXPECT_FALSE(missing.error.empty());
  EXPECT_TRUE(vmr::PluginLoader::loadPluginsFromDir("/nonexistent/plugins").empty());
  std::vector<std::string> lines = warnings.lines();
  ASSERT_EQ(lines.size(), 2u);
  // Searching backwards from position 0 can only match at the start, so this is a prefix test. The
  // system's own reason follows the prefix and is left out of the comparison.
  EXPECT_EQ(lines[0].rfind("PluginLoader: cannot load /nonexistent/x.so: ", 0), 0u) << lines[0];
  EXPECT_EQ(lines[1].rfind("PluginLoader: cannot read plug-in directory /nonexistent/plugins: ", 0),
            0u)
      << lines[1];
}

// ---- the plug-in's identity -----------------------------------------------

TEST(LabelPropagationIdentityTest, AnswersItsMetadata) {
  loadModule();
  // Compared character for character with the plug-in's text, markup included, so a change to
  // either side must be made in both.
  const std::string info =
      "<p>Community detection using label propagation.</p><p>Metric introduced in: <br>"
      "Usha Nandini Raghavan, R\u00e9ka Albert and Soundar Kumara"
      "<br><b>Near linear time algorithm to detect community structures in large-scale "
      "networks</b><br>Physical Review E 76, 036106, 2007.</p>";
  std::unique_ptr<vmr::Algorithm> created = createAlgorithm(nullptr);
  ASSERT_NE(created, nullptr);
  const vmr::Plugin *registered = vmr::PluginLister::pluginInformation(pluginName);
  ASSERT_NE(registered, nullptr);
  // The registry keeps a metadata object of its own, and it must answer the same as a freshly
  // created one. The casts give both list elements one type, which the braced list needs.
  for (const vmr::Plugin *plugin : {static_cast<const vmr::Plugin *>(created.get()), registered}) {
    EXPECT_EQ(plugin->name(), pluginName);
    EXPECT_EQ(plugin->group(), "Clustering");
    EXPECT_EQ(plugin->category(), "Measure");
    EXPECT_EQ(plugin->icon(), ":/vemora/gui/icons/32/plugin_algorithm.png");
    EXPECT_EQ(plugin->release(), "1.0");
    EXPECT_EQ(plugin->vemoraRelease(), "5.0.0");
    EXPECT_EQ(plugin->date(), "2017/01/25");
    EXPECT_EQ(plugin->info(), info);
    EXPECT_FALSE(plugin->author().empty());
    // These parts are taken from the release texts: "1.0" gives 1 and 0, and "5.0.0" gives 5 and
    // 0.
    EXPECT_EQ(plugin->major(), "1");
    EXPECT_EQ(plugin->minor(), "0");
    EXPECT_EQ(plugin->vemoraMajor(), "5");
    EXPECT_EQ(plugin->vemoraMinor(), "0");
    EXPECT_EQ(plugin->id(), 0);
    EXPECT_EQ(plugin->programmingLanguage(), "C++");
    EXPECT_TRUE(plugin->getParameters().empty());
    EXPECT_TRUE(plugin->dependencies().empty());
  }
}

TEST(LabelPropagationIdentityTest, CheckAcceptsAndLeavesTheMessageAlone) {
  loadModule();
  MeasureRun run;
  std::unique_ptr<vmr::Algorithm> algorithm = createAlgorithm(&run.context);
  ASSERT_NE(algorithm, nullptr);
  // One empty and one filled message: a check that clears the text would fail on the second, and
  // one that writes to it would fail on both. The loop variable is a copy that check may change,
  // so its old text is kept in before.
  for (std::string message : {std::string(), std::string("an earlier complaint")}) {
    const std::string before = message;
    EXPECT_TRUE(algorithm->check(message));
    EXPECT_EQ(message, before);
  }
}

TEST(LabelPropagationIdentityTest, InstancesAreIndependent) {
  loadModule();
  MeasureRun first, second;
  // Each graph gets a joined pair and one isolated node, the smallest shape in which some nodes
  // must share a community and another must not.
  for (MeasureRun *run : {&first, &second}) {
    vmr::node a = run->graph->addNode(), b = run->graph->addNode();
    run->graph->addEdge(a, b);
    run->graph->addNode();
  }
  std::unique_ptr<vmr::Algorithm> one = createAlgorithm(&first.context);
  std::unique_ptr<vmr::Algorithm> other = createAlgorithm(&second.context);
  ASSERT_TRUE(one && other);
  // Each algorithm takes the graph from its own context, so creating the second must not redirect
  // the first.
  EXPECT_EQ(one->graph, first.graph.get());
  EXPECT_EQ(other->graph, second.graph.get());
  EXPECT_TRUE(one->run());
  // Destroying one instance between the runs would expose state shared with the other.
  one.reset();
  // The survivor still runs, twice, and writes only its own measure.
  EXPECT_TRUE(other->run());
  // A second run on the same object must cope with what the first one left behind in it and in the
  // result.
  EXPECT_TRUE(other->run());
  const std::vector<vmr::node> &nodes = second.graph->nodes();
  // Only equality is tested, not the values themselves: nodes 0 and 1 are joined and share a
  // label, while node 2 has no edge over which it could take theirs.
  EXPECT_EQ(second.result.getNodeValue(nodes[0]), second.result.getNodeValue(nodes[1]));
  EXPECT_NE(second.result.getNodeValue(nodes[0]), second.result.getNodeValue(nodes[2]));
  // Category and icon are the same texts on every call and for every
  // instance: a second call, a third instance, the registry's object.
  std::unique_ptr<vmr::Algorithm> third = createAlgorithm(&first.context);
  ASSERT_NE(third, nullptr);
  const vmr::Plugin *registered = vmr::PluginLister::pluginInformation(pluginName);
  for (const vmr::Plugin *plugin : {static_cast<const vmr::Plugin *>(other.get()),
                                    static_cast<const vmr::Plugin *>(third.get()), registered}) {
    EXPECT_EQ(plugin->category(), "Measure");
    EXPECT_EQ(plugin->category(), third->category());
    EXPECT_EQ(plugin->icon(), ":/vemora/gui/icons/32/plugin_algorithm.png");
    EXPECT_EQ(plugin->icon(), other->icon());
  }
}

TEST(LabelPropagationIdentityTest, RefusesContextsItCannotRunWith) {
  loadModule();
  // A bare PluginContext carries neither graph nor data set, so it is refused although it is not
  // null.
  vmr::PluginContext plain;
  EXPECT_THROW(vmr::PluginLister::getPluginObject(pluginName, &plain), std::invalid_argument);
  std::unique_ptr<vmr::Graph> graph(vmr::newGraph());
  vmr::DataSet noResult;
  vmr::AlgorithmContext withoutResult(graph.get(), &noResult, nullptr);
  EXPECT_THROW(vmr::PluginLister::getPluginObject(pluginName, &withoutResult),
               std::invalid_argument);
  // A result of the wrong type is no result.
  vmr::BooleanProperty selection(graph.get());
  // The context was built with the address of noResult, so this entry is added to the data set it
  // already refers to. The key is now present, but holds a selection where a measure is needed.
  noResult.set("result", &selection);
  EXPECT_THROW(vmr::PluginLister::getPluginObject(pluginName, &withoutResult),
               std::invalid_argument);
  vmr::DoubleProperty measure(graph.get());
  vmr::DataSet withResult;
  withResult.set("result", &measure);
  // Here the result is valid and only the graph is missing, so the refusal can have no other
  // cause.
  vmr::AlgorithmContext noGraph(nullptr, &withResult, nullptr);
  EXPECT_THROW(vmr::PluginLister::getPluginObject(pluginName, &noGraph), std::invalid_argument);
}

// ---- categories -----------------------------------------------------------

namespace {
// Overrides nothing about the category or the version numbers, so the tests see what the base
// class answers.
struct BareAlgorithm : vmr::Algorithm {
  BareAlgorithm() : vmr::Algorithm(nullptr) {}
  std::string name() const override { return "bare"; }
  std::string group() const override { return ""; }
  std::string author() const override { return ""; }
  std::string date() const override { return ""; }
  std::string info() const override { return ""; }
  // Three parts here and a single one in the next text, so the tests can check a two-digit minor
  // number and a minor number that is absent.
  std::string release() const override { return "2.13.4"; }
  std::string vemoraRelease() const override { return "5"; }
  bool run() override { return true; }
};
// Its empty release text is the case in which no version number can be read at all.
struct BarePropertyAlgorithm : vmr::PropertyAlgorithm {
  BarePropertyAlgorithm() : vmr::PropertyAlgorithm(nullptr) {}
  std::string name() const override { return "bare property"; }
  std::string group() const override { return ""; }
  std::string author() const override { return ""; }
  std::string date() const override { return ""; }
  std::string info() const override { return ""; }
  std::string release() const override { return ""; }
  std::string vemoraRelease() const override { return ""; }
  bool run() override { return true; }
};
} // namespace

TEST(AlgorithmCategoryTest, CategoryTextsAndTheBaseThatAnswersThem) {
  // The constants are copied into the table when the test runs, then compared one by one with the
  // literal texts. DOUBLE and INTEGER share "Measure", so the category alone does not tell those
  // two kinds apart.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {vmr::ALGORITHM_CATEGORY, "Algorithm"},
      {vmr::PROPERTY_ALGORITHM_CATEGORY, "Property"},
      {vmr::BOOLEAN_ALGORITHM_CATEGORY, "Selection"},
      {vmr::COLOR_ALGORITHM_CATEGORY, "Coloring"},
      {vmr::DOUBLE_ALGORITHM_CATEGORY, "Measure"},
      {vmr::INTEGER_ALGORITHM_CATEGORY, "Measure"},
      {vmr::LAYOUT_ALGORITHM_CATEGORY, "Layout"},
      {vmr::SIZE_ALGORITHM_CATEGORY, "Resizing"},
      {vmr::STRING_ALGORITHM_CATEGORY, "Labeling"}};
  for (const auto &[constant, text] : expected)
    EXPECT_EQ(constant, text);
  EXPECT_EQ(vmr::DOUBLE_ALGORITHM_CATEGORY, vmr::INTEGER_ALGORITHM_CATEGORY);

  // Built on a null context, which the base classes accept, so no graph is needed to ask for a
  // category.
  EXPECT_EQ(BareAlgorithm().category(), "Algorithm");
  EXPECT_EQ(BarePropertyAlgorithm().category(), "Property");
  EXPECT_EQ(BarePropertyAlgorithm().icon(), ":/vemora/gui/icons/32/plugin_algorithm.png");
}

TEST(PluginDefaultsTest, VersionNumbersComeFromTheReleaseTexts) {
  BareAlgorithm bare;
  // "2.13.4" gives major 2 and minor 13, so the whole part is read, not one digit. "5" has no
  // second part and its minor falls back to "0", as does the major of an empty text.
  EXPECT_EQ(bare.major(), "2");
  EXPECT_EQ(bare.minor(), "13");
  EXPECT_EQ(bare.vemoraMajor(), "5");
  EXPECT_EQ(bare.vemoraMinor(), "0");
  EXPECT_EQ(BarePropertyAlgorithm().major(), "0");

  struct Case {
    const char *release;
    unsigned int part;
    const char *expected;
  };
  // Parts are counted from 0 between dots, and only the leading digits of a part count: "10rc2"
  // gives "10". A part without leading digits gives "0", so "4..1" splits into 4, an empty part
  // read as 0, and 1.
  for (const Case &c : {Case{"1.10rc2", 1, "10"}, Case{"x.3", 0, "0"}, Case{"x.3", 1, "3"},
                        Case{"4..1", 1, "0"}, Case{"4..1", 2, "1"}, Case{"7.", 1, "0"}})
    EXPECT_EQ(vmr::releasePart(c.release, c.part), c.expected) << c.release << " " << c.part;
}

// ---- the registry ---------------------------------------------------------

namespace {

// A plug-in whose objects remember which factory built them.
struct TaggedPlugin : vmr::Plugin {
  TaggedPlugin(std::string name, int tag) : pluginName(std::move(name)), tag(tag) {
    // Declared in the constructor, so the parameter is present on whichever object the registry
    // keeps for metadata.
    addParameter("depth", "unsigned int", "How deep to look.", "3", false);
  }
  std::string icon() const override { return ""; }
  std::string category() const override { return "Test"; }
  std::string name() const override { return pluginName; }
  std::string group() const override { return ""; }
  std::string author() const override { return ""; }
  std::string date() const override { return ""; }
  std::string info() const override { return ""; }
  std::string release() const override { return "0.1"; }
  std::string vemoraRelease() const override { return "5.0.0"; }
  // Inside this struct the member hides the constant of the same name declared at the top of the
  // file.
  std::string pluginName;
  int tag;
};

struct TaggedFactory : vmr::FactoryInterface {
  TaggedFactory(std::string name, int tag) : name(std::move(name)), tag(tag) {}
  vmr::Plugin *createPluginObject(vmr::PluginContext *) override {
    // Counts each object built, including the one the registry asks for while registering, so
    // tests can tell which factory was used and how often.
    ++created;
    return new TaggedPlugin(name, tag);
  }
  std::string name;
  int tag;
  int created = 0;
};

// Stands for a plug-in whose construction fails; the exception's text is expected again in the
// warning.
struct FailingFactory : vmr::FactoryInterface {
  vmr::Plugin *createPluginObject(vmr::PluginContext *) override {
    throw std::runtime_error("no memory for it");
  }
};

} // namespace

TEST(PluginListerTest, RegistersInOrderAndRefusesADuplicateName) {
  // Static because the registry goes on calling the factories it was given, as the later
  // getPluginObject shows; locals would be gone after the test while still registered.
  static TaggedFactory first("Registry Test A", 1), duplicate("Registry Test A", 2),
      second("Registry Test B", 3);
  WarningCapture warnings;
  unsigned int before = vmr::PluginLister::numberOfPlugins();
  vmr::PluginLister::registerPlugin(&first);
  vmr::PluginLister::registerPlugin(&duplicate);
  vmr::PluginLister::registerPlugin(&second);

  // Three calls add two plug-ins, since the duplicate name is refused.
  EXPECT_EQ(vmr::PluginLister::numberOfPlugins(), before + 2);
  std::vector<std::string> names = vmr::PluginLister::availablePlugins();
  // Guards the next line, where size() - 2 would wrap round on a shorter list.
  ASSERT_GE(names.size(), 2u);
  EXPECT_EQ(names[names.size() - 2], "Registry Test A");
  EXPECT_EQ(names.back(), "Registry Test B");
  EXPECT_EQ(warnings.lines(),
            std::vector<std::string>{"PluginLister::registerPlugin: a plug-in named \"Registry "
                                     "Test A\" is already registered; the new one is ignored"});

  // The first factory stays the one that builds.
  std::unique_ptr<vmr::Plugin> made(vmr::PluginLister::getPluginObject("Registry Test A", nullptr));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(static_cast<TaggedPlugin *>(made.get())->tag, 1);
  EXPECT_EQ(first.created, 2); // its metadata object, then this one
  // The duplicate built one object, from which its name was learnt, and was not asked again after
  // being refused.
  EXPECT_EQ(duplicate.created, 1);

  const vmr::Plugin *information = vmr::PluginLister::pluginInformation("Registry Test B");
  ASSERT_NE(information, nullptr);
  EXPECT_EQ(information->name(), "Registry Test B");
  // The release text "0.1" makes the minor number 1.
  EXPECT_EQ(information->minor(), "1");
  const vmr::ParameterDescription *depth = information->getParameters().find("depth");
  ASSERT_NE(depth, nullptr);
  EXPECT_EQ(depth->typeName, "unsigned int");
  EXPECT_EQ(depth->defaultValue, "3");
  EXPECT_FALSE(depth->mandatory);
}

TEST(PluginListerTest, UnknownNamesAndFailingFactories) {
  EXPECT_EQ(vmr::PluginLister::getPluginObject("No Such Plug-in", nullptr), nullptr);
  EXPECT_EQ(vmr::PluginLister::pluginInformation("No Such Plug-in"), nullptr);
  EXPECT_FALSE(vmr::PluginLister::pluginExists("No Such Plug-in"));

  static FailingFactory failing;
  WarningCapture warnings;
  unsigned int before = vmr::PluginLister::numberOfPlugins();
  // The exception must be caught inside registerPlugin and turned into a warning; if it escaped,
  // the test would end here. The null factory is likewise reported, and neither changes the count.
  vmr::PluginLister::registerPlugin(&failing);
  vmr::PluginLister::registerPlugin(nullptr);
  EXPECT_EQ(vmr::PluginLister::numberOfPlugins(), before);
  EXPECT_EQ(warnings.lines(),
            (std::vector<std::string>{
                "PluginLister::registerPlugin: a factory failed (no memory for it); not registered",
                "PluginLister::registerPlugin: null factory ignored"}));
}

TEST(ParameterDescriptionListTest, ANameIsDeclaredOnceAndRedeclaringReplacesIt) {
  vmr::ParameterDescriptionList list;
  list.add({"weight", "double", "Edge weights.", "1", false, vmr::IN_PARAM});
  list.add({"result", "double", "Output.", "", true, vmr::OUT_PARAM});
  // The third call repeats the name "weight" with another type and direction. The entry is
  // replaced in place: the list stays at two, "weight" stays first, and its type becomes "string".
  list.add(
      {"weight", "string", "Name of the weight property.", "viewMetric", true, vmr::INOUT_PARAM});
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list.getParameters()[0].name, "weight");
  EXPECT_EQ(list.getParameters()[0].typeName, "string");
  EXPECT_EQ(list.getParameters()[0].direction, vmr::INOUT_PARAM);
  EXPECT_EQ(list.getParameters()[1].name, "result");
  EXPECT_EQ(list.find("missing"), nullptr);
}
