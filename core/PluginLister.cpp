/*
 * Keeps the process-wide table of plug-ins, by unique name, and builds plug-in objects from it.
 * Registration asks the factory for one object without a context, reads its name and keeps it as
 * the plug-in's metadata. Later look-ups go through the same table, each under its mutex. Plug-in
 * code is run outside that mutex, as it is not recursive and a call back into the lister would
 * deadlock.
 */
#include <vemora/PluginLister.h>
#include <vemora/Streams.h>

#include <exception>
#include <mutex>

namespace vmr {

namespace {

struct RegisteredPlugin {
  std::string name;
  FactoryInterface *factory;
  const Plugin *information;
};

struct Registry {
  std::mutex lock;
  std::vector<RegisteredPlugin> plugins;

  // The caller must hold the lock and finish with the result before releasing it, since a later
  // push_back may move the entries.
  const RegisteredPlugin *find(const std::string &name) const {
    for (const auto &plugin : plugins)
      if (plugin.name == name)
        return &plugin;
    return nullptr;
  }
};

// Built on first use, since libraries register from their static
// initialisation, and never destroyed: at exit the metadata objects' code may
// belong to libraries already finalised.
Registry &registry() {
  static Registry *instance = new Registry;
  return *instance;
}

} // namespace

void PluginLister::registerPlugin(FactoryInterface *factory) {
  if (factory == nullptr) {
    warning() << "PluginLister::registerPlugin: null factory ignored" << std::endl;
    return;
  }
  // Declared outside the try so that the handlers can free the object when name() throws. If the
  // factory itself throws, it is still null and the delete does nothing.
  const Plugin *information = nullptr;
  std::string name;
  try {
    information = factory->createPluginObject(nullptr);
    if (information == nullptr) {
      warning() << "PluginLister::registerPlugin: a factory built no plug-in; not registered"
                << std::endl;
      return;
    }
    name = information->name();
  } catch (const std::exception &e) {
    delete information;
    warning() << "PluginLister::registerPlugin: a factory failed (" << e.what()
              << "); not registered" << std::endl;
    return;
  } catch (...) {
    delete information;
    warning() << "PluginLister::registerPlugin: a factory failed; not registered" << std::endl;
    return;
  }
  Registry &r = registry();
  std::unique_lock<std::mutex> guard(r.lock);
  if (r.find(name) != nullptr) {
    // Released first because the delete runs the plug-in's destructor. The first registration of a
    // name wins, and its entry is left untouched.
    guard.unlock();
    delete information;
    warning() << "PluginLister::registerPlugin: a plug-in named \"" << name
              << "\" is already registered; the new one is ignored" << std::endl;
    return;
  }
  // New entries go at the end and none is removed, an order PluginLoader relies on to tell which
  // names a library added.
  r.plugins.push_back({name, factory, information});
}

std::vector<std::string> PluginLister::availablePlugins() {
  Registry &r = registry();
  std::lock_guard<std::mutex> guard(r.lock);
  std::vector<std::string> names;
  names.reserve(r.plugins.size());
  for (const auto &plugin : r.plugins)
    names.push_back(plugin.name);
  return names;
}

unsigned int PluginLister::numberOfPlugins() {
  Registry &r = registry();
  std::lock_guard<std::mutex> guard(r.lock);
  return static_cast<unsigned int>(r.plugins.size());
}

bool PluginLister::pluginExists(const std::string &name) {
  Registry &r = registry();
  std::lock_guard<std::mutex> guard(r.lock);
  return r.find(name) != nullptr;
}

Plugin *PluginLister::getPluginObject(const std::string &name, PluginContext *context) {
  FactoryInterface *factory = nullptr;
  {
    Registry &r = registry();
    std::lock_guard<std::mutex> guard(r.lock);
    // Only the factory pointer is copied out, so the entry itself is not needed once the lock is
    // gone.
    if (const RegisteredPlugin *plugin = r.find(name))
      factory = plugin->factory;
  }
  // Outside the lock: the plug-in's constructor may call back into the host.
  return factory == nullptr ? nullptr : factory->createPluginObject(context);
}

const Plugin *PluginLister::pluginInformation(const std::string &name) {
  Registry &r = registry();
  std::lock_guard<std::mutex> guard(r.lock);
  const RegisteredPlugin *plugin = r.find(name);
  // The metadata object stays valid after the unlock, because a registered one is not deleted
  // here. The caller must not delete it.
  return plugin == nullptr ? nullptr : plugin->information;
}

} // namespace vmr
