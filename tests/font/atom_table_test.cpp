#include "font/atom_table.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "font/atom_table_memory.h"

namespace {

// The table is process-wide and other tests of this program intern strings too, so the
// tests here use names nobody else makes and check behaviour relative to the current state.
std::string UniqueName(const char* tag, int i) {
  return std::string("atom-test/") + tag + "/" + std::to_string(i);
}

Atom Find(const std::string& s) {
  return AtomForName(s.data(), static_cast<int32_t>(s.size()), false);
}
Atom Make(const std::string& s) {
  return AtomForName(s.data(), static_cast<int32_t>(s.size()), true);
}

// Names that differ only in their first bytes and share a long tail: a hash that sees
// only the last bytes gives them all one value.
std::string SharedTailName(const char* tag, int i) {
  return std::string(tag) + std::to_string(i) + "/--shared-tail-of-eleven-bytes";
}

TEST(AtomTable, HashSeesEveryByteAndIsStableWithinTheProcess) {
  const std::string a = "atom-test/hash", b = "btom-test/hash";
  EXPECT_NE(HashAtomName(a.data(), 14), HashAtomName(b.data(), 14));
  // Only the length's bytes count: the same name in another buffer, followed by other
  // bytes, hashes the same.
  const std::string longer = a + "-and-more";
  EXPECT_EQ(HashAtomName(a.data(), 14), HashAtomName(longer.data(), 14));
  EXPECT_NE(HashAtomName(longer.data(), 14), HashAtomName(longer.data(), 15));
  // Length counts, also for zero bytes: "" and "\0" differ.
  EXPECT_NE(HashAtomName("\0", 0), HashAtomName("\0", 1));
  std::set<uint64_t> hashes;
  for (int i = 0; i < 1000; ++i) {
    const std::string name = SharedTailName("hash", i);
    hashes.insert(HashAtomName(name.data(), static_cast<int32_t>(name.size())));
  }
  EXPECT_EQ(hashes.size(), 1000u);
}

TEST(AtomTable, SameStringSameAtomAndNewStringsCountUp) {
  std::string first = UniqueName("count", 1);
  std::string second = UniqueName("count", 2);
  AtomTableStats before = GetAtomTableStats();
  ASSERT_EQ(Find(first), 0u);
  EXPECT_EQ(GetAtomTableStats().lastAtom, before.lastAtom);  // a search makes nothing

  Atom a = InternString(first.c_str());
  EXPECT_EQ(a, before.lastAtom + 1);
  Atom b = Make(second);
  EXPECT_EQ(b, a + 1);
  EXPECT_EQ(InternString(first.c_str()), a);
  EXPECT_EQ(Find(second), b);
  AtomTableStats after = GetAtomTableStats();
  EXPECT_EQ(after.lastAtom, before.lastAtom + 2);
  EXPECT_EQ(after.usedSlots, before.usedSlots + 2);
  EXPECT_STREQ(AtomName(a), first.c_str());
  EXPECT_EQ(AtomNameLength(b), static_cast<int32_t>(second.size()));
}

TEST(AtomTable, ComparisonIsByteExactOverLength) {
  Atom lower = InternString("atom-test/case");
  Atom upper = InternString("ATOM-TEST/CASE");
  Atom mixed = InternString("Atom-Test/Case");
  EXPECT_NE(lower, upper);
  EXPECT_NE(lower, mixed);
  EXPECT_NE(upper, mixed);

  // Only length bytes count: no terminator needed, the rest of the buffer is ignored.
  const char buffer[] = "atom-test/prefix-and-more";
  Atom prefix = AtomForName(buffer, 16, true);
  EXPECT_STREQ(AtomName(prefix), "atom-test/prefix");
  EXPECT_EQ(InternString("atom-test/prefix"), prefix);

  // A zero byte inside is part of the string.
  const char withZero[] = {'a', 't', 'o', 'm', '\0', 'z'};
  Atom zeroed = AtomForName(withZero, 6, true);
  EXPECT_NE(zeroed, InternString("atom"));
  EXPECT_EQ(AtomNameLength(zeroed), 6);
  EXPECT_EQ(std::memcmp(AtomName(zeroed), withZero, 6), 0);
  EXPECT_EQ(AtomName(zeroed)[6], '\0');
}

TEST(AtomTable, EmptyStringHasItsOwnAtom) {
  Atom empty = InternString("");
  ASSERT_NE(empty, 0u);
  EXPECT_EQ(AtomForName("ignored", 0, false), empty);
  EXPECT_EQ(AtomForName(nullptr, 0, true), empty);
  EXPECT_STREQ(AtomName(empty), "");
  EXPECT_EQ(AtomNameLength(empty), 0);
}

TEST(AtomTable, NoAtomGivesNull) {
  InternString("atom-test/at-least-one");
  Atom last = GetAtomTableStats().lastAtom;
  EXPECT_EQ(AtomName(0), nullptr);
  EXPECT_EQ(AtomName(last + 1), nullptr);
  EXPECT_EQ(AtomName(0xFFFFFFFFu), nullptr);
  EXPECT_NE(AtomName(last), nullptr);
  EXPECT_EQ(AtomNameLength(0), 0);
  EXPECT_EQ(AtomForName("x", -1, true), 0u);
  EXPECT_EQ(GetAtomTableStats().lastAtom, last);
}

TEST(AtomTable, NamesSharingALongTailTakeFewProbes) {
  constexpr int Count = 100000;
  std::vector<std::string> names;
  for (int i = 0; i < Count; ++i) names.push_back(SharedTailName("atom-test/tail", i));
  const int64_t before = GetAtomTableStats().probeSteps;
  for (int i = 0; i < Count; ++i) ASSERT_NE(Make(names[static_cast<size_t>(i)]), 0u);
  for (int i = 0; i < Count; ++i) ASSERT_NE(Find(names[static_cast<size_t>(i)]), 0u);
  // A table at most half full averages under two extra slots a search with a sound hash;
  // one chain for all names would pass over billions.
  EXPECT_LT(GetAtomTableStats().probeSteps - before, int64_t{4} * 2 * Count);
}

TEST(AtomTable, UnifontGlyphNamesSpreadOverTheSlots) {
  // The names the Unifont conversion makes, for every 16-bit code.
  std::set<uint64_t> hashes;
  std::set<uint32_t> firstSlots;
  char name[16];
  for (unsigned code = 0; code <= 0xFFFF; ++code) {
    const int length = std::snprintf(name, sizeof name, "uni%04X", code);
    const uint64_t hash = HashAtomName(name, length);
    hashes.insert(hash);
    firstSlots.insert(static_cast<uint32_t>(hash) & (131072 - 1));  // the slots for 65,536 atoms
  }
  EXPECT_EQ(hashes.size(), 65536u);
  // Random places give 131072 x (1 - e^-0.5) = 51,574 distinct first slots on average.
  EXPECT_GT(firstSlots.size(), 50000u);
}

// Scripted failures: allocations of failSize bytes fail (every allocation for AllSizes).
constexpr size_t AllSizes = 0;
size_t failSize = 0;
void* FailingAllocator(size_t size) {
  return failSize == AllSizes || size == failSize ? nullptr : std::malloc(size);
}

struct AllocatorGuard {
  explicit AllocatorGuard(size_t size) {
    failSize = size;
    SetAtomTableAllocator(FailingAllocator);
  }
  ~AllocatorGuard() { SetAtomTableAllocator(nullptr); }
};

bool SameStats(const AtomTableStats& a, const AtomTableStats& b) {
  return a.slotCount == b.slotCount && a.usedSlots == b.usedSlots && a.lastAtom == b.lastAtom &&
         a.indexCapacity == b.indexCapacity;
}

TEST(AtomTable, AllocationFailureMakesNoAtomAndLeavesTableUnchanged) {
  InternString("atom-test/warm-up");  // the table exists
  std::string name = "atom-test/no-memory-for-this-one";
  AtomTableStats before = GetAtomTableStats();
  {
    AllocatorGuard guard(AllSizes);
    EXPECT_EQ(Make(name), 0u);
  }
  EXPECT_TRUE(SameStats(GetAtomTableStats(), before));
  EXPECT_EQ(Find(name), 0u);
  EXPECT_EQ(Make(name), before.lastAtom + 1);
}

// Runs in a fresh process, where the table starts empty; returns a description of
// the first discrepancy, empty when all held.
std::string FreshTableScenario() {
  char buffer[200];
  auto fail = [&](const char* what, int n, long got, long want) {
    std::snprintf(buffer, sizeof buffer, "%s at atom %d: got %ld, want %ld", what, n, got, want);
    return std::string(buffer);
  };
  AtomTableStats empty = GetAtomTableStats();
  if (empty.slotCount != 0 || empty.lastAtom != 0 || empty.indexCapacity != 0)
    return "table not empty at start";
  if (Find("anything") != 0) return "search in an empty table found something";
  if (!SameStats(GetAtomTableStats(), empty)) return "search in an empty table changed it";

  std::vector<std::string> names;
  auto nameOf = [](int n) {
    // Every 97th name carries zero bytes and bytes from 0x80 up, so growth moves such
    // entries too.
    if (n % 97 == 0) return std::string("\0\x80\xff", 3) + std::to_string(n) + std::string(1, '\0');
    return "glyph" + std::to_string(n);
  };
  for (int n = 1; n <= 4100; ++n) {
    std::string name = nameOf(n);
    AtomTableStats before = GetAtomTableStats();
    // The slot array doubles when the new atom would find it half full.
    int32_t wantSlots = before.slotCount == 0                      ? 1024
                        : before.usedSlots >= before.slotCount / 2 ? before.slotCount * 2
                                                                   : before.slotCount;
    Atom atom = Make(name);
    if (atom != static_cast<Atom>(n)) return fail("atom number", n, atom, n);
    AtomTableStats after = GetAtomTableStats();
    if (after.usedSlots != n) return fail("used slots", n, after.usedSlots, n);
    if (after.slotCount != wantSlots) return fail("slot count", n, after.slotCount, wantSlots);
    int32_t wantCapacity = n < 1000 ? 1000 : n < 2000 ? 2000 : n < 4000 ? 4000 : 8000;
    if (after.indexCapacity != wantCapacity)
      return fail("index capacity", n, after.indexCapacity, wantCapacity);
    names.push_back(name);
  }
  for (int n = 1; n <= 4100; ++n) {
    const std::string& name = names[static_cast<size_t>(n - 1)];
    if (Find(name) != static_cast<Atom>(n)) return fail("lookup after growth", n, Find(name), n);
    if (AtomNameLength(static_cast<Atom>(n)) != static_cast<int32_t>(name.size()) ||
        std::memcmp(AtomName(static_cast<Atom>(n)), name.data(), name.size()) != 0)
      return fail("name after growth", n, 0, 1);
  }
  if (GetAtomTableStats().slotCount != 16384) return "4100 atoms should sit in 16384 slots";
  if (Make("glyph1") != 1 || GetAtomTableStats().lastAtom != 4100)
    return "re-interning made an atom";
  return "";
}

std::string FreshGrowthPointsScenario() {
  // Exactly 512 atoms fit in the first 1024 slots; the 513th doubles them.
  for (int n = 1; n <= 512; ++n) Make(UniqueName("fresh", n));
  AtomTableStats at512 = GetAtomTableStats();
  if (at512.slotCount != 1024 || at512.usedSlots != 512) return "512 atoms not in 1024 slots";
  Make(UniqueName("fresh", 513));
  if (GetAtomTableStats().slotCount != 2048) return "513th atom did not grow the slots to 2048";
  for (int n = 514; n <= 999; ++n) Make(UniqueName("fresh", n));
  if (GetAtomTableStats().indexCapacity != 1000) return "index not 1000 at atom 999";
  Make(UniqueName("fresh", 1000));
  if (GetAtomTableStats().indexCapacity != 2000) return "index did not grow at atom 1000";
  return "";
}

std::string FreshFailureScenario() {
  // Fill to the first growth points of both arrays and make each growth fail once.
  for (int n = 1; n <= 512; ++n) Make(UniqueName("fail", n));
  {
    AllocatorGuard guard(AtomSlotArrayBytes(2048));  // the doubled slot array
    AtomTableStats before = GetAtomTableStats();
    Atom atom = Make(UniqueName("fail", 513));
    AtomTableStats after = GetAtomTableStats();
    if (atom != 513) return "atom not made when the slot array could not grow";
    if (after.slotCount != before.slotCount || after.usedSlots != 513)
      return "old slot array not kept";
  }
  if (Find(UniqueName("fail", 513)) != 513) return "entry in the old array not found";
  Make(UniqueName("fail", 514));  // grows now
  if (GetAtomTableStats().slotCount != 2048) return "slot array did not grow on the next atom";
  for (int n = 1; n <= 514; ++n)
    if (Find(UniqueName("fail", n)) != static_cast<Atom>(n))
      return "lost an atom in the late growth";

  for (int n = 515; n <= 999; ++n) Make(UniqueName("fail", n));
  {
    AllocatorGuard guard(sizeof(void*) * 2000);  // the doubled atom index
    AtomTableStats before = GetAtomTableStats();
    if (Make(UniqueName("fail", 1000)) != 0) return "atom made without a larger index";
    if (!SameStats(GetAtomTableStats(), before)) return "failed index growth changed the table";
    if (Find(UniqueName("fail", 1000)) != 0) return "failed atom can be found";
  }
  if (Make(UniqueName("fail", 1000)) != 1000) return "atom 1000 not made after memory returned";
  if (GetAtomTableStats().indexCapacity != 2000) return "index did not grow to 2000";
  return "";
}

[[noreturn]] void ExitWith(const std::string& problem) {
  if (!problem.empty()) std::fprintf(stderr, "%s\n", problem.c_str());
  std::fflush(stderr);
  std::_Exit(problem.empty() ? 0 : 1);
}

// "threadsafe" death tests re-run this program for the one test, so the table starts empty.
class FreshAtomTable : public ::testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(FreshAtomTable, AtomsCountFromOneAndBothArraysGrowAtTheirPoints) {
  EXPECT_EXIT(ExitWith(FreshTableScenario()), ::testing::ExitedWithCode(0), "");
}

TEST_F(FreshAtomTable, SlotsDoubleAtAtom513AndIndexAtAtom1000) {
  EXPECT_EXIT(ExitWith(FreshGrowthPointsScenario()), ::testing::ExitedWithCode(0), "");
}

TEST_F(FreshAtomTable, FailedGrowthKeepsOldSlotsOrMakesNoAtom) {
  EXPECT_EXIT(ExitWith(FreshFailureScenario()), ::testing::ExitedWithCode(0), "");
}

}  // namespace
