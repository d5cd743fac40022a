// vmr::WithParameter: the parameters a plug-in declares, so that a host can
// list them, show their help and fill a DataSet with their defaults before a
// run.
//
// A description names one parameter, its value type (the type's name as the
// host shows it, "bool", "double", "string", ...), a help text, the default
// value as text, whether the caller must supply it, and in which direction it
// travels. Names are unique within a list: declaring a name a second time
// replaces the earlier description, so a list never holds two entries that a
// DataSet could not tell apart.
#ifndef VEMORA_WITHPARAMETER_H
#define VEMORA_WITHPARAMETER_H

#include <string>
#include <vector>

namespace vmr {

enum ParameterDirection { IN_PARAM = 0, OUT_PARAM = 1, INOUT_PARAM = 2 };

struct ParameterDescription {
  std::string name;
  std::string typeName;
  std::string help;
  std::string defaultValue;
  bool mandatory = true;
  ParameterDirection direction = IN_PARAM;
};

class ParameterDescriptionList {
public:
  // Adds the description, or replaces the one of the same name in place.
  void add(const ParameterDescription &description);
  // The description of that name, or null.
  const ParameterDescription *find(const std::string &name) const;
  // Declaration order.
  const std::vector<ParameterDescription> &getParameters() const { return parameters; }
  unsigned int size() const { return static_cast<unsigned int>(parameters.size()); }
  bool empty() const { return parameters.empty(); }

private:
  std::vector<ParameterDescription> parameters;
};

// Not polymorphic: vmr::Plugin, which derives from it, is the root of the
// plug-in hierarchy.
class WithParameter {
public:
  const ParameterDescriptionList &getParameters() const { return parameters; }

protected:
  void addParameter(const std::string &name, const std::string &typeName, const std::string &help,
                    const std::string &defaultValue, bool mandatory = true,
                    ParameterDirection direction = IN_PARAM);

  ParameterDescriptionList parameters;
};

} // namespace vmr

#endif
