// Set and collection records and their lists: defaults, deep copies, moves, growth and running
// out of memory.
#include <cstddef>
#include <set>
#include <string>
#include <type_traits>
#include <utility>

#include "sibl.h"
#include "testutil.h"

namespace
{
using hosttest::FaultKind;

// A record with two lights and one Lightsmith entry, built in place.
void FillWithSections(Preset& preset, const char* name)
{
	// Allocate sizes each list. The count fields are then set by hand to match, because
	// ExpectSections checks both.
	preset.name = String(name);
	ASSERT_TRUE(preset.lights.Allocate(2));
	preset.lightCount = 2;
	preset.lights[0].lightname = "Key"_s;
	preset.lights[0].lightcolor = Vector(1.0, 0.5, 0.25);
	preset.lights[1].lightname = "Fill"_s;
	preset.lights[1].lightmulti = 0.75;
	ASSERT_TRUE(preset.lightsmiths.Allocate(1));
	preset.lightsmithCount = 1;
	preset.lightsmiths[0].lsname = "Softbox"_s;
	preset.lightsmiths[0].lsshape = 1;
}

// Count fields and list sizes are checked separately, so a copy or move that carries one without
// the other fails.
void ExpectSections(const Preset& preset, const char* name)
{
	EXPECT_EQ(preset.name, String(name));
	ASSERT_EQ(preset.lightCount, 2);
	ASSERT_EQ(preset.lights.GetCount(), 2);
	EXPECT_EQ(preset.lights[0].lightname, "Key"_s);
	EXPECT_EQ(preset.lights[0].lightcolor, Vector(1.0, 0.5, 0.25));
	EXPECT_EQ(preset.lights[1].lightname, "Fill"_s);
	EXPECT_EQ(preset.lights[1].lightmulti, 0.75);
	ASSERT_EQ(preset.lightsmithCount, 1);
	ASSERT_EQ(preset.lightsmiths.GetCount(), 1);
	EXPECT_EQ(preset.lightsmiths[0].lsname, "Softbox"_s);
	EXPECT_EQ(preset.lightsmiths[0].lsshape, 1);
}

// Appends count records with sections, one at a time, as a list that grows by the rule.
void AppendRecords(PresetArray& list, int count)
{
	// Grow(1) without the exact flag grows by the list's rule. Each record is named after its
	// 1-based position, read as GetCount()+1 before SetCount: the third append is named "3", which
	// ExpectSections(list[2], "3") then finds.
	for (int i = 0; i < count; ++i)
	{
		Preset* slot = list.Grow(1);
		ASSERT_NE(slot, nullptr);
		ConstructPresetRange(slot, 1);
		FillWithSections(*slot, std::to_string(list.GetCount() + 1).c_str());
		list.SetCount(list.GetCount() + 1);
	}
}

// Checks every field it visits against its default at construction: texts, paths and lists
// empty, numbers 0, flags false and colours black, except the numbers named in ones (1.0) and the
// flags named in trueFlags.
struct DefaultsCheck
{
	// ones names the Float64 fields that default to 1.0, and trueFlags names the Bool fields that
	// default to true. Every other visited field must hold its type's empty value.
	explicit DefaultsCheck(const char* record, std::set<std::string> ones = {}, std::set<std::string> trueFlags = {})
		: record(record), ones(std::move(ones)), trueFlags(std::move(trueFlags)) {}

	const char* record;
	std::set<std::string> ones;
	std::set<std::string> trueFlags;
	// This is mutable so the const call operators can record names while a const checker is handed
	// to VisitFields.
	mutable std::set<std::string> seen;

	void operator()(const char* name, const String& text) const { EXPECT_TRUE(text.IsEmpty()) << record << "::" << name; }
	void operator()(const char* name, const Filename& path) const { EXPECT_TRUE(path.IsEmpty()) << record << "::" << name; }
	void operator()(const char* name, const Vector& colour) const { EXPECT_EQ(colour, Vector()) << record << "::" << name; }
	// Int32 fields have no exceptions, so each one must be 0.
	void operator()(const char* name, Int32 number) const { EXPECT_EQ(number, 0) << record << "::" << name; }
	void operator()(const char* name, Float64 number) const
	{
		// Only Float64 and Bool names are recorded, because those are the two kinds that can carry
		// exceptions.
		seen.insert(name);
		EXPECT_EQ(number, ones.count(name) > 0 ? 1.0 : 0.0) << record << "::" << name;
	}
	void operator()(const char* name, Bool flag) const
	{
		seen.insert(name);
		EXPECT_EQ(flag, trueFlags.count(name) > 0) << record << "::" << name;
	}
	template <typename Entry>
	void operator()(const char* name, const EntryList<Entry>& list) const
	{
		EXPECT_EQ(list.GetCount(), 0) << record << "::" << name;
	}

	// A name misspelt in ones or trueFlags would pass unseen.
	void ExpectEveryExceptionSeen() const
	{
		for (const std::set<std::string>* names : {&ones, &trueFlags})
		{
			for (const std::string& name : *names)
				EXPECT_EQ(seen.count(name), 1u) << record << " has no number or flag " << name;
		}
	}
};

class RecordsTest : public ::testing::Test
{
protected:
	hosttest::HostGuard host;
	long long blocksBefore = hosttest::LiveMemoryBlocks();
	void TearDown() override { EXPECT_EQ(hosttest::LiveMemoryBlocks(), blocksBefore) << "host memory leaked"; }
};

TEST_F(RecordsTest, ConstructedRecordHoldsItsDefaults)
{
	PresetArray list;
	Preset* slot = list.Grow(1, true);
	ASSERT_NE(slot, nullptr);
	ConstructPresetRange(slot, 1);
	list.SetCount(1);

	// At construction, hasSun is true and these six numbers are 1.0. ResetPreset later sets hasSun
	// to false, as the reader tests show.
	const DefaultsCheck check("Preset", {"height", "evmulti", "evgamma", "refmulti", "refgamma", "sunmulti"}, {"hasSun"});
	VisitFields(list[0], check);
	check.ExpectEveryExceptionSeen();
}

TEST_F(RecordsTest, NewEntryListsHoldEmptyEntries)
{
	EntryList<PresetLight> lights;
	// Entries made by Allocate are built with their defaults, and none of those defaults are
	// exceptions.
	ASSERT_TRUE(lights.Allocate(3));
	for (const PresetLight& light : lights)
		VisitFields(light, DefaultsCheck("PresetLight"));
	EntryList<LightsmithEntry> cards;
	ASSERT_TRUE(cards.Allocate(2));
	for (const LightsmithEntry& card : cards)
		VisitFields(card, DefaultsCheck("LightsmithEntry"));
}

// Each record's field description names every member, in the order of the record: a member left
// out leaves a gap between two described fields (or after the last) wider than alignment padding.
template <typename Record>
void ExpectFieldsCoverTheRecord(const char* what)
{
	// The record is value-initialized; each field's offset is measured from its start through the
	// field's pointer to member.
	const Record record{};
	const char* const start = reinterpret_cast<const char*>(&record);
	std::ptrdiff_t end = 0;
	std::string previous = "the start";
	ForEachField<Record>([&](const auto& field) {
		using T = typename std::decay_t<decltype(field)>::Type;
		const std::ptrdiff_t offset = reinterpret_cast<const char*>(&(record.*field.member)) - start;
		EXPECT_GE(offset, end) << what << ": " << field.name << " is described out of order, after " << previous;
		// A gap smaller than the field type's alignment can only be padding. A 4-byte field ending
		// at 4 followed by a described 8-byte-aligned field at 8 leaves a gap of 4, which passes.
		// An undescribed 8-byte member at 8 would push the next field to 16, a gap of 12, which
		// fails.
		EXPECT_LT(offset - end, static_cast<std::ptrdiff_t>(alignof(T)))
			<< what << ": a member between " << previous << " and " << field.name << " is not described";
		end = offset + static_cast<std::ptrdiff_t>(sizeof(T));
		previous = field.name;
	});
	// The last described field must end within the record's alignment of the record's end;
	// otherwise something after it is not described.
	EXPECT_LT(static_cast<std::ptrdiff_t>(sizeof(Record)) - end, static_cast<std::ptrdiff_t>(alignof(Record)))
		<< what << ": a member after " << previous << " is not described";
}

TEST_F(RecordsTest, FieldDescriptionsNameEveryMemberInOrder)
{
	ExpectFieldsCoverTheRecord<Preset>("Preset");
	ExpectFieldsCoverTheRecord<PresetLight>("PresetLight");
	ExpectFieldsCoverTheRecord<LightsmithEntry>("LightsmithEntry");
}

TEST_F(RecordsTest, ManagerStartsWithItsDefaults)
{
	// Each flag is read into the table when the table is built and then compared row by row, with
	// the field name labelling any failure.
	const SIBLDialog dialog;
	const ManagerSettings& s = dialog.settings;
	const struct
	{
		const char* field;
		Bool value;
		Bool expected;
	} flags[] = {
		{"createBackground", s.createBackground, true},
		{"createLighting", s.createLighting, true},
		{"createReflection", s.createReflection, true},
		{"createSun", s.createSun, true},
		{"takeSunFromLights", s.takeSunFromLights, true},
		{"enableGI", s.enableGI, true},
		{"createLights", s.createLights, true},
		{"rotateToNorth", s.rotateToNorth, true},
		{"useSpheres", s.useSpheres, false},
		{"removeOldSets", s.removeOldSets, false},
		{"switchOffLights", s.switchOffLights, true},
		{"savePrefsOnClose", s.savePrefsOnClose, false},
		{"allCollections", s.allCollections, false},
		{"filterByName", s.filterByName, false},
		{"filterMatchAll", s.filterMatchAll, false},
		{"rememberCollection", s.rememberCollection, false},
		{"confirmClear", s.confirmClear, true},
		{"filterActive", dialog.filterActive, false},
		{"redshiftInstalled", dialog.redshiftInstalled, false},
	};
	for (const auto& row : flags)
		EXPECT_EQ(row.value, row.expected) << row.field;
	EXPECT_EQ(s.lightType, 0);
	EXPECT_EQ(s.renderEngine, 0);
	EXPECT_EQ(s.sphereRadius, 5000.0);
	EXPECT_EQ(s.backgroundPreviewSize, 7000);
	EXPECT_EQ(s.lightsmithScale, 50.0);
	EXPECT_EQ(s.redshiftSunSetting, 0.0);
	EXPECT_EQ(s.redshiftLightSetting, 0.0);
	EXPECT_EQ(dialog.collections.GetCount(), 0);
	EXPECT_EQ(dialog.currentCollection, -1);
	EXPECT_EQ(dialog.collectionCount, 0);
	EXPECT_TRUE(dialog.sibleditFolder.IsEmpty());
	EXPECT_EQ(dialog.presetCount, 0);
	EXPECT_EQ(dialog.fullPresetCount, 0);
	EXPECT_EQ(dialog.currentPreset, 0);
}

TEST_F(RecordsTest, ModuleWideListsStartEmpty)
{
	// A count and capacity of 0 mean neither list holds storage when this test runs.
	EXPECT_EQ(PresetLibrary::presets.GetCount(), 0);
	EXPECT_EQ(PresetLibrary::presets.GetCapacity(), 0);
	EXPECT_EQ(PresetLibrary::backup.GetCount(), 0);
	EXPECT_EQ(PresetLibrary::backup.GetCapacity(), 0);
}

TEST_F(RecordsTest, CopyKeepsItsListsWhenTheSourceGoesAndTheOtherWayRound)
{
	for (const bool releaseSource : {true, false})
	{
		SCOPED_TRACE(releaseSource ? "source released" : "copy released");
		PresetArray list;
		// Exact growth gives two slots. Only slot 0 is constructed; CopyPreset builds the copy
		// into the raw slot 1.
		Preset* slots = list.Grow(2, true);
		ASSERT_NE(slots, nullptr);
		ConstructPresetRange(slots, 1);
		FillWithSections(slots[0], "Original");
		ASSERT_TRUE(CopyPreset(slots + 1, slots[0]).IsOk());
		list.SetCount(2);
		slots[1].name = "Copy"_s;

		// gone is the slot that gets destroyed and kept is the one that must still hold all lists.
		// Either order must leave the survivor whole, which only a copy that owns its own lists
		// gives.
		const int gone = releaseSource ? 0 : 1;
		const int kept = 1 - gone;
		DestroyPresetRange(slots + gone, 1);
		ExpectSections(slots[kept], releaseSource ? "Copy" : "Original");
		// Close the hole so the list releases what it still holds.
		if (releaseSource)
			MovePresetRange(slots, slots + 1, 1);
		// The count drops to 1 only once slot 0 holds the live record, so the list later destroys
		// exactly that record.
		list.SetCount(1);
	}
}

TEST_F(RecordsTest, CopyWithoutMemoryForItsListsClaimsNoEntries)
{
	Preset source;
	FillWithSections(source, "Original");
	// This is raw storage with no constructor run. CopyPreset builds the copy here even when it
	// fails, which is why it is destroyed afterwards.
	alignas(Preset) unsigned char storage[sizeof(Preset)];
	Preset* copy = reinterpret_cast<Preset*>(storage);
	hosttest::FailNext(FaultKind::Memory);
	EXPECT_FALSE(CopyPreset(copy, source).IsOk());
	// On failure the name is copied but both lists are empty and both counts are 0, so the copy
	// never claims entries it lacks.
	EXPECT_EQ(copy->name, "Original"_s);
	EXPECT_EQ(copy->lightCount, 0);
	EXPECT_EQ(copy->lights.GetCount(), 0);
	EXPECT_EQ(copy->lightsmithCount, 0);
	EXPECT_EQ(copy->lightsmiths.GetCount(), 0);
	DestroyPresetRange(copy, 1);
	ExpectSections(source, "Original");
}

// Capacity starts at 16 and doubles when a record no longer fits: 17 records give 32 and 33 give
// 64. Each reallocation moves every record's lists along, so record i still reads as named i+1.
TEST_F(RecordsTest, GrowingOneAtATimeTakes16Then32Then64)
{
	const struct
	{
		int records;
		Int capacity;
	} steps[] = {{1, 16}, {16, 16}, {17, 32}, {32, 32}, {33, 64}, {64, 64}};
	PresetArray list;
	for (const auto& step : steps)
	{
		// The steps are running totals, so each step appends only the difference from the current
		// count.
		AppendRecords(list, step.records - static_cast<int>(list.GetCount()));
		EXPECT_EQ(list.GetCapacity(), step.capacity) << step.records << " records";
	}
	// Every move to new storage took the lists along.
	for (Int i = 0; i < list.GetCount(); ++i)
		ExpectSections(list[i], std::to_string(i + 1).c_str());
}

TEST_F(RecordsTest, CollectionsGrowByTheSameRule)
{
	CollectionArray collections;
	for (int i = 0; i < 17; ++i)
	{
		Collection* slot = collections.Grow(1);
		ASSERT_NE(slot, nullptr);
		// Placement new builds the collection in the raw slot before SetCount counts it.
		new (slot) Collection{String(std::to_string(i).c_str()), Filename(String(("/sets/" + std::to_string(i)).c_str()))};
		collections.SetCount(i + 1);
	}
	EXPECT_EQ(collections.GetCapacity(), 32);
	EXPECT_EQ(collections[16].name, "16"_s);
	EXPECT_EQ(collections[3].folder, Filename("/sets/3"));
}

TEST_F(RecordsTest, ExactGrowthTakesExactlyWhatIsAsked)
{
	PresetArray list;
	// Exact growth gives a capacity of 10 while counting no records.
	ASSERT_NE(list.Grow(10, true), nullptr);
	EXPECT_EQ(list.GetCapacity(), 10);
	EXPECT_EQ(list.GetCount(), 0);
	Preset* same = list.Grow(10, true);
	EXPECT_EQ(same, list.GetFirst()) << "room enough: nothing changes";
	EXPECT_EQ(list.GetCapacity(), 10);
}

TEST_F(RecordsTest, OverlappingMovesKeepEveryRecord)
{
	for (const bool downwards : {true, false})
	{
		SCOPED_TRACE(downwards ? "downwards" : "upwards");
		PresetArray list;
		Preset* slots = list.Grow(5, true);
		ASSERT_NE(slots, nullptr);
		// Three records at 1..3 move to 0..2 or 2..4.
		ConstructPresetRange(slots + 1, 3);
		for (int i = 1; i <= 3; ++i)
			FillWithSections(slots[i], std::to_string(i).c_str());
		Preset* target = downwards ? slots : slots + 2;
		MovePresetRange(target, slots + 1, 3);
		for (int i = 0; i < 3; ++i)
			ExpectSections(target[i], std::to_string(i + 1).c_str());
		// Moving upwards leaves the records at 2..4. Moving them back to 0..2 lets SetCount(3)
		// cover exactly the live records.
		if (!downwards)
			MovePresetRange(slots, target, 3);
		list.SetCount(3);
	}
}

TEST_F(RecordsTest, GrowWithoutMemoryLeavesTheListAsItWas)
{
	PresetArray list;
	AppendRecords(list, 16);
	Preset* first = list.GetFirst();
	hosttest::FailNext(FaultKind::Memory);
	// A failed Grow returns nullptr and keeps storage, count, capacity and records as they were.
	EXPECT_EQ(list.Grow(1), nullptr);
	EXPECT_EQ(list.GetFirst(), first);
	EXPECT_EQ(list.GetCount(), 16);
	EXPECT_EQ(list.GetCapacity(), 16);
	ExpectSections(list[15], "16");
}

TEST_F(RecordsTest, SetCapacity)
{
	PresetArray list;
	AppendRecords(list, 3);
	// Capacity may not drop below the count. 2 fails, while 16 and 3 succeed, and shrinking to 3
	// keeps the three records.
	EXPECT_FALSE(list.SetCapacity(2)) << "below the count";
	EXPECT_EQ(list.GetCapacity(), 16);
	EXPECT_TRUE(list.SetCapacity(16));
	EXPECT_TRUE(list.SetCapacity(3));
	EXPECT_EQ(list.GetCapacity(), 3);
	ExpectSections(list[2], "3");
	hosttest::FailNext(FaultKind::Memory);
	EXPECT_FALSE(list.SetCapacity(8));
	EXPECT_EQ(list.GetCapacity(), 3);
	ExpectSections(list[0], "1");

	list.Reset();
	ASSERT_NE(list.Grow(4), nullptr);
	// With a count of 0, only a negative capacity is below the count. 0 itself is accepted and
	// releases the storage.
	EXPECT_FALSE(list.SetCapacity(-1)) << "below the count of 0";
	EXPECT_EQ(list.GetCapacity(), 16);
	EXPECT_TRUE(list.SetCapacity(0));
	EXPECT_EQ(list.GetCapacity(), 0);
	EXPECT_EQ(list.GetFirst(), nullptr);
}

TEST_F(RecordsTest, CopyFromSizesTheTargetExactlyAndCopiesDeeply)
{
	const struct
	{
		int source;
		int target;  // grown one at a time: 3 records have room for 16, which 16 copies reuse
	} cases[] = {{3, 20}, {0, 10}, {20, 3}, {16, 3}};
	for (const auto& c : cases)
	{
		SCOPED_TRACE(std::to_string(c.source) + " records onto " + std::to_string(c.target));
		PresetArray source;
		AppendRecords(source, c.source);
		PresetArray target;
		AppendRecords(target, c.target);
		// CopyFrom replaces the target's records and sizes it to exactly the source count, whether
		// the target was larger or smaller. Resetting the source afterwards shows that the copies
		// own their lists.
		ASSERT_TRUE(target.CopyFrom(source).IsOk());
		source.Reset();
		EXPECT_EQ(target.GetCount(), c.source);
		EXPECT_EQ(target.GetCapacity(), c.source);
		EXPECT_EQ(target.GetFirst() == nullptr, c.source == 0) << "an empty source leaves no storage";
		for (Int i = 0; i < c.source; ++i)
			ExpectSections(target[i], std::to_string(i + 1).c_str());
	}
}

TEST_F(RecordsTest, CopyingAListOntoItselfChangesNothing)
{
	PresetArray list;
	AppendRecords(list, 10);
	Preset* first = list.GetFirst();
	// Copying a list onto itself makes no allocation and keeps its storage, count and capacity.
	const int allocations = hosttest::AllocationCount(FaultKind::Memory);
	ASSERT_TRUE(list.CopyFrom(list).IsOk());
	EXPECT_EQ(hosttest::AllocationCount(FaultKind::Memory), allocations);
	EXPECT_EQ(list.GetFirst(), first);
	EXPECT_EQ(list.GetCount(), 10);
	EXPECT_EQ(list.GetCapacity(), 16);
	for (Int i = 0; i < 10; ++i)
		ExpectSections(list[i], std::to_string(i + 1).c_str());
}

TEST_F(RecordsTest, CopyFromWithoutMemoryReportsHowFarItGot)
{
	// Allocations of a copy: the storage, then per record its light list and its Lightsmith list.
	const struct
	{
		const char* what;
		int skip;
		Int copied;
	} cases[] = {
		{"storage", 0, 0},
		{"first record's lights", 1, 0},
		{"second record's Lightsmith list", 4, 1},
		{"third record's lights", 5, 2},
	};
	for (const auto& c : cases)
	{
		PresetArray source;
		AppendRecords(source, 3);
		PresetArray target;
		AppendRecords(target, 5);
		// skip counts the allocations let through before the one that fails. Skip 4 passes the
		// storage, record 1's two lists and record 2's lights, so record 2's Lightsmith list fails
		// and only one record is complete.
		hosttest::FailNext(FaultKind::Memory, 1, c.skip);
		EXPECT_FALSE(target.CopyFrom(source).IsOk()) << c.what;
		// Pending faults are cleared so the next case's appends, and teardown, allocate normally.
		hosttest::ClearFaults();
		// The target's count shows how many records were copied whole, and those records stay
		// intact after the failure.
		ASSERT_EQ(target.GetCount(), c.copied) << c.what;
		for (Int i = 0; i < c.copied; ++i)
			ExpectSections(target[i], std::to_string(i + 1).c_str());
	}
}
}  // namespace
