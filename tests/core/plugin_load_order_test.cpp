// The order in which loading and unloading the Label Propagation module
// builds and destroys its static objects, as the host sees it: when the
// factory registers, the module's category texts are already built (an
// object the factory makes at that moment answers "Measure"); exactly one
// factory registers, the module's global object; and once the process has
// run the module's destructors at exit, the registry still holds the
// plug-in, since the factory never withdraws itself.
//
// The host's registerPlugin is wrapped: this executable exports its own
// definition (ENABLE_EXPORTS), which the module binds to when it loads;
// it records what it sees and hands the factory on to the host's.
#include <vemora/FactoryInterface.h>
#include <vemora/Plugin.h>
#include <vemora/PluginLister.h>
#include <vemora/PluginLoader.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

const std::string pluginName = "Label Propagation";
const std::string modulePath = std::string(VEMORA_PLUGIN_BUILD_DIR) + "/libLabelPropagation.so";

struct Registration {
  vmr::FactoryInterface *factory;
  std::string category; // of an object the factory made while registering
};

std::vector<Registration> &registrations() {
  static std::vector<Registration> seen;
  return seen;
}

} // namespace

void vmr::PluginLister::registerPlugin(FactoryInterface *factory) {
  typedef void (*Register)(FactoryInterface *);
  static const Register host = reinterpret_cast<Register>(
      dlsym(RTLD_NEXT, "_ZN3vmr12PluginLister14registerPluginEPNS_16FactoryInterfaceE"));
  std::string category;
  if (factory != nullptr) {
    std::unique_ptr<Plugin> probe(factory->createPluginObject(nullptr));
    category = probe->category();
  }
  registrations().push_back({factory, category});
  if (host == nullptr)
    std::abort(); // the host's registry is out of reach: nothing can be tested
  host(factory);
}

namespace {

TEST(PluginLoadOrderTest, CategoryTextsAreBuiltBeforeTheFactoryRegisters) {
  const vmr::PluginLibraryReport report = vmr::PluginLoader::loadPluginLibrary(modulePath);
  ASSERT_TRUE(report.loaded) << report.error;
  ASSERT_EQ(registrations().size(), 1u) << "the module registers exactly one factory";
  EXPECT_EQ(registrations()[0].category, "Measure");

  void *module = dlopen(modulePath.c_str(), RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(static_cast<void *>(registrations()[0].factory),
            dlsym(module, "LabelPropagationClusteringFactoryInitializer"));
  dlclose(module); // drops only the reference RTLD_NOLOAD took
  EXPECT_EQ(report.plugins, std::vector<std::string>{pluginName});
}

// Runs at exit after the module's destructors: it was registered before the
// module was loaded, and exit handlers run in the reverse order.
void checkRegistryAfterUnload() {
  const bool kept = vmr::PluginLister::pluginExists(pluginName) &&
                    vmr::PluginLister::pluginInformation(pluginName) != nullptr;
  const char *text = kept ? "still registered\n" : "withdrawn\n";
  if (write(2, text, std::char_traits<char>::length(text)) < 0) {
    // nothing more can be said
  }
  _exit(kept ? 0 : 1);
}

TEST(PluginLoadOrderTest, TheFactoryStaysRegisteredAfterTheModuleIsUnloaded) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        std::atexit(checkRegistryAfterUnload);
        if (!vmr::PluginLoader::loadPluginLibrary(modulePath).loaded)
          _exit(2);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "^still registered\n$");
}

} // namespace
