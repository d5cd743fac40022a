// vmr::Plugin: the root of every plug-in, carrying the metadata a host reads
// to list, describe and version-check what it loaded.
//
// The order of the virtual operations below is part of the binary interface
// between a host and the plug-ins built against it: a plug-in compiled with
// these headers calls and overrides them by slot. Do not reorder or insert.
//
// The plug-in supplies its texts; the host derives the numbers: major() and
// minor() are the first two dot-separated numbers of release(), vemoraMajor()
// and vemoraMinor() those of vemoraRelease() ("5.0.0" gives 5 and 0). A part
// that is missing or does not start with a digit reads 0.
#ifndef VEMORA_PLUGIN_H
#define VEMORA_PLUGIN_H

#include <vemora/WithDependency.h>
#include <vemora/WithParameter.h>

#include <string>

namespace vmr {

class Plugin : public WithParameter, public WithDependency {
public:
  virtual ~Plugin();

  // Resource path of the icon a host shows beside the plug-in's name.
  virtual std::string icon() const = 0;
  // The kind of plug-in ("Measure", "Layout", ...), set by its base class.
  virtual std::string category() const = 0;
  // The name the registry knows the plug-in by; unique within a process.
  virtual std::string name() const = 0;
  // The sub-menu a host files the plug-in under.
  virtual std::string group() const = 0;
  virtual std::string author() const = 0;
  virtual std::string date() const = 0;
  // An HTML description for the user.
  virtual std::string info() const = 0;
  // The plug-in's own release, "major.minor".
  virtual std::string release() const = 0;
  // The framework release the plug-in was built for, "major.minor.patch".
  virtual std::string vemoraRelease() const = 0;
  virtual std::string major() const;
  virtual std::string minor() const;
  virtual std::string vemoraMajor() const;
  virtual std::string vemoraMinor() const;
  virtual int id() const;
  virtual std::string programmingLanguage() const;
};

// The leading digits of the n-th (from 0) dot-separated part of a release
// text ("1.10rc2", 1 gives "10"); "0" when that part is missing or does not
// start with a digit.
std::string releasePart(const std::string &release, unsigned int n);

} // namespace vmr

#endif
