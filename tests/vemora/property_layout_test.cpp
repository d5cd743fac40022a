// The order of the virtual operations of both property instantiations, as a
// host built against these headers calls them: read from pointers to
// virtual members, which under the Itanium C++ ABI (g++, clang on Linux)
// hold one plus the operation's byte offset in the table.
#include <vemora/AbstractProperty.h>
#include <vemora/NumericProperty.h>
#include <vemora/PropertyInterface.h>
#include <vemora/PropertyTypes.h>

#include <gtest/gtest.h>

#if !defined(__GXX_ABI_VERSION)
#error "the slot reader needs the Itanium C++ ABI"
#endif

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

using namespace vmr;

namespace {

// The two instantiations differ in their third argument as well as in their value types. With
// NumericProperty there, the double one has sixteen further operations between compare(edge, edge)
// and getNodesEqualTo. The boolean one, with PropertyInterface, has none, so the two expected
// tables part at slot 54.
typedef AbstractProperty<DoubleType, DoubleType, NumericProperty> DoubleBase;
typedef AbstractProperty<BooleanType, BooleanType, PropertyInterface> BooleanBase;

// The table slot of a virtual member; -1 for anything else.
template <typename MEMBER> long slotOf(MEMBER member) {
  // The member pointer is read as two machine words, the function part and then the adjustment
  // applied to this. The copy below takes exactly that many bytes, so a pointer of another size
  // has to stop the build instead of giving a meaningless number.
  static_assert(sizeof(MEMBER) == 2 * sizeof(std::ptrdiff_t), "Itanium member pointer");
  std::ptrdiff_t words[2];
  std::memcpy(words, &member, sizeof words);
  // A non-zero second word means the operation sits in a base that does not start where the object
  // starts, so its slot would count in a different table. A null member pointer has 0 in the first
  // word and fails the remainder test.
  if (words[1] != 0 || words[0] % static_cast<std::ptrdiff_t>(sizeof(void *)) != 1)
    return -1;
  // With eight-byte pointers a first word of 17 leaves remainder 1 and gives (17 - 1) / 8 = 2, the
  // first slot after the destructor's pair.
  return static_cast<long>((words[0] - 1) / static_cast<std::ptrdiff_t>(sizeof(void *)));
}

// The name only labels a failure. What is checked is the slot against the entry's place in its
// vector, so the order of the lists below is itself the expectation.
struct Slot {
  std::string name;
  long slot;
};

// Every operation after the destructor's two slots, in table order, down
// to compare(edge, edge).
template <typename P> std::vector<Slot> commonSlots() {
  // A plain &P::name compiles only where the name has a single overload; the others need the cast
  // to pick one by its exact signature, const included. The list has 52 entries, so with the first
  // at slot 2 the last, compare(edge, edge), belongs at 2 + 51 = 53.
  return {
      {"treatEvents", slotOf(&P::treatEvents)},
      {"treatEvent", slotOf(&P::treatEvent)},
      {"erase(node)", slotOf(static_cast<void (P::*)(const node)>(&P::erase))},
      {"erase(edge)", slotOf(static_cast<void (P::*)(const edge)>(&P::erase))},
      {"copy(node)",
       slotOf(
           static_cast<bool (P::*)(const node, const node, PropertyInterface *, bool)>(&P::copy))},
      {"copy(edge)",
       slotOf(
           static_cast<bool (P::*)(const edge, const edge, PropertyInterface *, bool)>(&P::copy))},
      {"copy(property)", slotOf(static_cast<void (P::*)(PropertyInterface *)>(&P::copy))},
      {"getTypename", slotOf(&P::getTypename)},
      {"clonePrototype", slotOf(&P::clonePrototype)},
      {"getNodeStringValue", slotOf(&P::getNodeStringValue)},
      {"getEdgeStringValue", slotOf(&P::getEdgeStringValue)},
      {"setNodeStringValue", slotOf(&P::setNodeStringValue)},
      {"setEdgeStringValue", slotOf(&P::setEdgeStringValue)},
      {"getNodeDefaultStringValue", slotOf(&P::getNodeDefaultStringValue)},
      {"getEdgeDefaultStringValue", slotOf(&P::getEdgeDefaultStringValue)},
      {"setNodeDefaultStringValue", slotOf(&P::setNodeDefaultStringValue)},
      {"setAllNodeStringValue(text)",
       slotOf(static_cast<bool (P::*)(const std::string &)>(&P::setAllNodeStringValue))},
      {"setAllNodeStringValue(text, graph)",
       slotOf(static_cast<bool (P::*)(const std::string &, const Graph *)>(
           &P::setAllNodeStringValue))},
      {"setStringValueToGraphNodes", slotOf(&P::setStringValueToGraphNodes)},
      {"setEdgeDefaultStringValue", slotOf(&P::setEdgeDefaultStringValue)},
      {"setAllEdgeStringValue(text)",
       slotOf(static_cast<bool (P::*)(const std::string &)>(&P::setAllEdgeStringValue))},
      {"setAllEdgeStringValue(text, graph)",
       slotOf(static_cast<bool (P::*)(const std::string &, const Graph *)>(
           &P::setAllEdgeStringValue))},
      {"setStringValueToGraphEdges", slotOf(&P::setStringValueToGraphEdges)},
      {"getNodeDefaultDataMemValue", slotOf(&P::getNodeDefaultDataMemValue)},
      {"getEdgeDefaultDataMemValue", slotOf(&P::getEdgeDefaultDataMemValue)},
      {"setAllNodeDataMemValue", slotOf(&P::setAllNodeDataMemValue)},
      {"setAllEdgeDataMemValue", slotOf(&P::setAllEdgeDataMemValue)},
      {"getNodeDataMemValue", slotOf(&P::getNodeDataMemValue)},
      {"getEdgeDataMemValue", slotOf(&P::getEdgeDataMemValue)},
      {"getNonDefaultDataMemValue(node)",
       slotOf(static_cast<DataMem *(P::*)(const node) const>(&P::getNonDefaultDataMemValue))},
      {"getNonDefaultDataMemValue(edge)",
       slotOf(static_cast<DataMem *(P::*)(const edge) const>(&P::getNonDefaultDataMemValue))},
      {"setNodeDataMemValue", slotOf(&P::setNodeDataMemValue)},
      {"setEdgeDataMemValue", slotOf(&P::setEdgeDataMemValue)},
      {"getNonDefaultValuatedNodes", slotOf(&P::getNonDefaultValuatedNodes)},
      {"numberOfNonDefaultValuatedNodes", slotOf(&P::numberOfNonDefaultValuatedNodes)},
      {"getNonDefaultValuatedEdges", slotOf(&P::getNonDefaultValuatedEdges)},
      {"numberOfNonDefaultValuatedEdges", slotOf(&P::numberOfNonDefaultValuatedEdges)},
      {"nodeValueSize", slotOf(&P::nodeValueSize)},
      {"writeNodeDefaultValue", slotOf(&P::writeNodeDefaultValue)},
      {"writeNodeValue", slotOf(&P::writeNodeValue)},
      {"readNodeDefaultValue", slotOf(&P::readNodeDefaultValue)},
      {"readNodeValue", slotOf(&P::readNodeValue)},
      {"edgeValueSize", slotOf(&P::edgeValueSize)},
      {"writeEdgeDefaultValue", slotOf(&P::writeEdgeDefaultValue)},
      {"writeEdgeValue", slotOf(&P::writeEdgeValue)},
      {"readEdgeDefaultValue", slotOf(&P::readEdgeDefaultValue)},
      {"readEdgeValue", slotOf(&P::readEdgeValue)},
      {"computeMetaValue(node)",
       slotOf(static_cast<void (P::*)(node, Graph *, Graph *)>(&P::computeMetaValue))},
      {"computeMetaValue(edge)",
       slotOf(static_cast<void (P::*)(edge, Iterator<edge> *, Graph *)>(&P::computeMetaValue))},
      {"setMetaValueCalculator", slotOf(&P::setMetaValueCalculator)},
      {"compare(node, node)",
       slotOf(static_cast<int (P::*)(const node, const node) const>(&P::compare))},
      {"compare(edge, edge)",
       slotOf(static_cast<int (P::*)(const edge, const edge) const>(&P::compare))},
  };
}

// The operations the property class itself adds, in table order.
template <typename P> std::vector<Slot> ownSlots() {
  // The casts below match a signature exactly, without conversions, so the parameter types have to
  // be the ones the class itself uses for its setters. Taking them from P lets one list serve both
  // instantiations.
  typedef typename P::NodeValue NV;
  typedef typename P::EdgeValue EV;
  // These thirteen entries follow the numeric block or, without one, compare(edge, edge). They are
  // therefore expected at slots 70 to 82 for the double instantiation and at 54 to 66 for the
  // boolean one.
  return {
      {"getNodesEqualTo", slotOf(&P::getNodesEqualTo)},
      {"getEdgesEqualTo", slotOf(&P::getEdgesEqualTo)},
      {"setNodeValue", slotOf(&P::setNodeValue)},
      {"setEdgeValue", slotOf(&P::setEdgeValue)},
      {"setAllNodeValue(v)", slotOf(static_cast<void (P::*)(NV)>(&P::setAllNodeValue))},
      {"setNodeDefaultValue", slotOf(&P::setNodeDefaultValue)},
      {"setAllNodeValue(v, graph)",
       slotOf(static_cast<void (P::*)(NV, const Graph *)>(&P::setAllNodeValue))},
      {"setValueToGraphNodes", slotOf(&P::setValueToGraphNodes)},
      {"setEdgeDefaultValue", slotOf(&P::setEdgeDefaultValue)},
      {"setAllEdgeValue(v)", slotOf(static_cast<void (P::*)(EV)>(&P::setAllEdgeValue))},
      {"setAllEdgeValue(v, graph)",
       slotOf(static_cast<void (P::*)(EV, const Graph *)>(&P::setAllEdgeValue))},
      {"setValueToGraphEdges", slotOf(&P::setValueToGraphEdges)},
      {"operator=", slotOf(&P::operator=)},
  };
}

// The numeric interface's block of the double instantiation: eleven pure
// operations, then the five sorted views.
std::vector<Slot> numericSlots() {
  // This list is no template, because the names exist only where NumericProperty is the base. Its
  // sixteen entries are expected at slots 54 to 69.
  typedef DoubleBase P;
  return {
      {"getNodeDoubleValue", slotOf(&P::getNodeDoubleValue)},
      {"getNodeDoubleDefaultValue", slotOf(&P::getNodeDoubleDefaultValue)},
      {"getNodeDoubleMin", slotOf(&P::getNodeDoubleMin)},
      {"getNodeDoubleMax", slotOf(&P::getNodeDoubleMax)},
      {"getEdgeDoubleValue", slotOf(&P::getEdgeDoubleValue)},
      {"getEdgeDoubleDefaultValue", slotOf(&P::getEdgeDoubleDefaultValue)},
      {"getEdgeDoubleMin", slotOf(&P::getEdgeDoubleMin)},
      {"getEdgeDoubleMax", slotOf(&P::getEdgeDoubleMax)},
      {"uniformQuantification", slotOf(&P::uniformQuantification)},
      {"nodesUniformQuantification", slotOf(&P::nodesUniformQuantification)},
      {"edgesUniformQuantification", slotOf(&P::edgesUniformQuantification)},
      {"getSortedNodes", slotOf(&P::getSortedNodes)},
      {"getSortedEdges", slotOf(&P::getSortedEdges)},
      {"getSortedEdgesBySourceValue", slotOf(&P::getSortedEdgesBySourceValue)},
      {"getSortedEdgesByTargetValue", slotOf(&P::getSortedEdgesByTargetValue)},
      {"getSortedEdgesByExtremitiesValues", slotOf(&P::getSortedEdgesByExtremitiesValues)},
  };
}

// The protected hook, reached from inside the class.
struct DoubleHook : DoubleBase {
  // A protected member's address may be taken only through the deriving class, hence DoubleHook::
  // and not DoubleBase:: here. The slot is still that of the inherited operation, because the
  // struct overrides nothing.
  static long slot() { return slotOf(&DoubleHook::clone_handler); }
};
struct BooleanHook : BooleanBase {
  static long slot() { return slotOf(&BooleanHook::clone_handler); }
};

// Each listed operation takes the slot after the previous one, the first
// one slot 2 (after the destructor's complete and deleting forms).
void expectConsecutiveFromTwo(const std::vector<Slot> &table) {
  // The destructor's own slots cannot be read this way, since the language gives no pointer to a
  // destructor. Starting at 2 checks them indirectly.
  long expected = 2;
  for (const Slot &entry : table) {
    EXPECT_EQ(entry.slot, expected) << entry.name;
    // Counting goes on from the slot found, not from the one expected, so a single inserted
    // operation gives a single failure. Slots 2, 3, 5, 6 report just the third entry; counting on
    // blindly would blame everything after it too.
    expected = entry.slot + 1;
  }
}

// The two vectors must be distinct objects, as insert does not allow a range taken from the vector
// it grows.
template <typename T> void append(std::vector<T> &to, const std::vector<T> &from) {
  to.insert(to.end(), from.begin(), from.end());
}

TEST(PropertyLayoutTest, DoubleInstantiationHasTheNumericBlockOfSixteenSlots) {
  std::vector<Slot> table = commonSlots<DoubleBase>();
  // This has to be read before anything is appended, while the last entry is still compare(edge,
  // edge).
  const long compareEdge = table.back().slot;
  append(table, numericSlots());
  append(table, ownSlots<DoubleBase>());
  // The hook closes the table, expected at slot 83 here: 2 + 52 + 16 + 13.
  table.push_back({"clone_handler", DoubleHook::slot()});
  expectConsecutiveFromTwo(table);
  EXPECT_EQ(slotOf(&DoubleBase::getNodesEqualTo) - compareEdge, 17)
      << "sixteen slots between compare(edge, edge) and getNodesEqualTo";
  // The consecutive check restarts after a mismatch, so the absolute position is pinned once more
  // here.
  EXPECT_EQ(compareEdge, 53);
}

TEST(PropertyLayoutTest, BooleanInstantiationGoesStraightFromCompareToTheListings) {
  std::vector<Slot> table = commonSlots<BooleanBase>();
  const long compareEdge = table.back().slot;
  append(table, ownSlots<BooleanBase>());
  // Without the numeric block the hook comes sixteen slots earlier than in the double table, at 2
  // + 52 + 13 = 67.
  table.push_back({"clone_handler", BooleanHook::slot()});
  expectConsecutiveFromTwo(table);
  EXPECT_EQ(slotOf(&BooleanBase::getNodesEqualTo) - compareEdge, 1);
}

} // namespace
