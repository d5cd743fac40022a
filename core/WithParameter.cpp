/*
 * Collects parameter descriptions in a list that holds each name once, in the order the names were
 * first added.
 */
#include <vemora/WithParameter.h>

namespace vmr {

void ParameterDescriptionList::add(const ParameterDescription &description) {
  for (auto &existing : parameters) {
    if (existing.name == description.name) {
      // Declaring a name again replaces the whole description but keeps its place in the list.
      existing = description;
      return;
    }
  }
  parameters.push_back(description);
}

const ParameterDescription *ParameterDescriptionList::find(const std::string &name) const {
  for (const auto &description : parameters)
    if (description.name == name)
      return &description;
  // Null means the name is unknown. Otherwise the result points into the list, so a later add of
  // that name changes what it shows.
  return nullptr;
}

void WithParameter::addParameter(const std::string &name, const std::string &typeName,
                                 const std::string &help, const std::string &defaultValue,
                                 bool mandatory, ParameterDirection direction) {
  ParameterDescription description;
  description.name = name;
  description.typeName = typeName;
  description.help = help;
  description.defaultValue = defaultValue;
  description.mandatory = mandatory;
  description.direction = direction;
  parameters.add(description);
}

} // namespace vmr
