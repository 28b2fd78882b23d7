// Host memory blocks: accounting, fault injection, and BaseArray growing by the host's rule and
// staying as it was when growing fails.
#include "testutil.h"

namespace
{
using hosttest::FaultKind;
using testutil::HostTest;

// Each row gives a current capacity and a needed increment, with the capacity the allocator picks.
// From empty, one element takes 16; 16 and 32 double; 64 + 1 gives 112; 0 + 100 also gives 112; 0
// + 0 stays 0.
TEST(HostMemory, GrowthRule)
{
	const struct
	{
		Int capacity, increment, expected;
	} rows[] = {
		{0, 1, 16}, {16, 1, 32}, {32, 1, 64}, {64, 1, 112}, {0, 16, 16}, {0, 17, 32}, {0, 100, 112}, {10, 5, 32}, {0, 0, 0},
	};
	for (const auto& row : rows)
		EXPECT_EQ(maxon::DefaultAllocator::ComputeArraySize(row.capacity, row.increment), row.expected)
			<< row.capacity << " + " << row.increment;
}

TEST_F(HostTest, ArrayGrowsSixteenThirtyTwoSixtyFour)
{
	testutil::NoLeakedBlocks noLeak;
	maxon::BaseArray<Int32> array;
	std::vector<Int> capacities;
	// Records the capacity only when it changes. Forty appends therefore leave just the three
	// capacities the array passed through.
	for (Int32 i = 0; i < 40; ++i)
	{
		EXPECT_OK(array.Append(i));
		if (capacities.empty() || capacities.back() != array.GetCapacityCount())
			capacities.push_back(array.GetCapacityCount());
	}
	EXPECT_EQ(capacities, (std::vector<Int>{16, 32, 64}));
	EXPECT_EQ(array.GetCount(), 40);
	EXPECT_EQ(array[39], 39);
}

TEST_F(HostTest, FailedGrowthLeavesArrayUnchanged)
{
	testutil::NoLeakedBlocks noLeak;
	maxon::BaseArray<String> array;
	// Sixteen strings fill the first capacity of 16 exactly, so the next append has to allocate a
	// larger block.
	for (Int32 i = 0; i < 16; ++i)
		EXPECT_OK(array.Append(String::IntToString(i)));
	// Keeping the old data pointer shows that a failed growth neither moves nor frees the existing
	// block.
	const String* before = array.GetFirst();

	// The injected fault refuses the growth allocation, so the append returns OUT_OF_MEMORY
	// instead of adding an element.
	hosttest::FailNext(FaultKind::Memory);
	const auto appended = array.Append("sixteen"_s);
	EXPECT_FAILED(appended);
	EXPECT_ERROR_KIND(appended, maxon::ERROR_KIND::OUT_OF_MEMORY);
	EXPECT_EQ(array.GetCount(), 16);
	EXPECT_EQ(array.GetCapacityCount(), 16);
	EXPECT_EQ(array.GetFirst(), before);
	EXPECT_EQ(array[15], "15"_s);

	hosttest::FailNext(FaultKind::Memory);
	// Resize(40) also needs a new block. Its failure leaves the 16 elements in place.
	EXPECT_FAILED(array.Resize(40));
	EXPECT_EQ(array.GetCount(), 16);

	maxon::BaseArray<String> copy;
	EXPECT_OK(copy.Append("keep"_s));
	hosttest::FailNext(FaultKind::Memory);
	// A failed copy leaves the target's own content, the single "keep", untouched rather than half
	// replaced.
	EXPECT_FAILED(copy.CopyFrom(array));
	ASSERT_EQ(copy.GetCount(), 1);
	EXPECT_EQ(copy[0], "keep"_s);
	// Without a fault, CopyFrom replaces the target's content with all 16 strings.
	EXPECT_OK(copy.CopyFrom(array));
	EXPECT_EQ(copy.GetCount(), 16);
	EXPECT_EQ(copy[3], "3"_s);
}

TEST_F(HostTest, ArrayEditsKeepOrder)
{
	maxon::BaseArray<Int32> array;
	for (Int32 v : {1, 2, 4})
		EXPECT_OK(array.Append(v));
	// Inserting 3 at index 2 of 1,2,4 gives 1,2,3,4. Inserting 0 at the front gives 0,1,2,3,4.
	// Index 9 lies past the count of 5 and fails.
	EXPECT_OK(array.Insert(2, 3));
	EXPECT_OK(array.Insert(0, 0));
	EXPECT_FAILED(array.Insert(9, 9));
	// Erasing index 1 removes the 1 and leaves 0,2,3,4.
	array.Erase(1);
	EXPECT_EQ(std::vector<Int32>(array.begin(), array.end()), (std::vector<Int32>{0, 2, 3, 4}));
	array.Erase(3, 5);  // past the end: nothing
	EXPECT_EQ(array.GetCount(), 4);
	// Flush empties the array but keeps its capacity of 16.
	array.Flush();
	EXPECT_TRUE(array.IsEmpty());
	EXPECT_EQ(array.GetCapacityCount(), 16);
}

TEST_F(HostTest, BlocksAreCountedAndFailOnRequest)
{
	// A baseline is taken because the fixture may already hold blocks. The checks below compare
	// against it.
	const long long blocks = hosttest::LiveMemoryBlocks();
	const long long bytes = hosttest::LiveMemoryBytes();
	// NewMemClear zero-fills, so even the last of the 100 bytes reads 0.
	Char* a = NewMemClear(Char, 100);
	ASSERT_NE(a, nullptr);
	EXPECT_EQ(a[99], 0);
	EXPECT_EQ(hosttest::LiveMemoryBlocks(), blocks + 1);
	EXPECT_EQ(hosttest::LiveMemoryBytes(), bytes + 100);

	// Lets one allocation through and then fails two. Across NewMem and System::Alloc alike, b
	// succeeds, c and d fail, and e succeeds.
	hosttest::FailNext(FaultKind::Memory, 2, 1);
	Int32* b = NewMem(Int32, 4);
	Int32* c = NewMem(Int32, 4);
	void* d = System::Alloc(8);
	Int32* e = NewMem(Int32, 4);
	EXPECT_NE(b, nullptr);
	EXPECT_EQ(c, nullptr);
	EXPECT_EQ(d, nullptr);
	EXPECT_NE(e, nullptr);

	void* grown = maxon::DefaultAllocator::Realloc(a, 200);
	ASSERT_NE(grown, nullptr);
	// Growing a to 200 bytes while b and e still hold 16 bytes each gives 200 + 16 + 16 = 232
	// above the baseline.
	EXPECT_EQ(hosttest::LiveMemoryBytes(), bytes + 200 + 32);
	a = static_cast<Char*>(grown);
	hosttest::FailNext(FaultKind::Memory);
	// When Realloc fails, a still owns the 200-byte block, so DeleteMem below frees that block.
	EXPECT_EQ(maxon::DefaultAllocator::Realloc(a, 400), nullptr);  // the old block stays

	// DeleteMem nulls the pointer it is given. Passing the null c is accepted, and the counts
	// return to the baseline.
	DeleteMem(a);
	DeleteMem(b);
	DeleteMem(c);
	DeleteMem(e);
	EXPECT_EQ(a, nullptr);
	EXPECT_EQ(hosttest::LiveMemoryBlocks(), blocks);
	EXPECT_EQ(hosttest::LiveMemoryBytes(), bytes);
}

TEST_F(HostTest, NewObjGivesNullWhenMemoryFails)
{
	testutil::NoLeakedBlocks noLeak;
	// The failed allocation means no String is built. NoLeakedBlocks then shows that nothing was
	// left behind.
	hosttest::FailNext(FaultKind::Memory);
	String* none = NewObj(String, "x");
	EXPECT_EQ(none, nullptr);
	String* some = NewObj(String, "y");
	ASSERT_NE(some, nullptr);
	EXPECT_EQ(*some, "y"_s);
	DeleteObj(some);
	EXPECT_EQ(some, nullptr);
}

TEST_F(HostTest, ResetClearsPendingFaults)
{
	hosttest::FailNext(FaultKind::Memory, 5);
	// ResetHost drops all five pending faults and resets the allocation count. The single Alloc
	// afterwards succeeds, and the count reads 1.
	hosttest::ResetHost();
	void* block = System::Alloc(4);
	EXPECT_NE(block, nullptr);
	System::Free(block);
	EXPECT_EQ(hosttest::AllocationCount(FaultKind::Memory), 1);
}

TEST_F(HostTest, ConsoleKeepsLinesInOrder)
{
	// ApplicationOutput lines are marked as logger output and carry the calling file and line.
	// GePrint lines carry neither.
	ApplicationOutput("Failed to allocate BaseFile object.");
	GePrint(" "_s);
	// The "@" in the text is replaced by the argument, giving "Velkin: 2 sets".
	ApplicationOutput("Velkin: @ sets"_s, Int32(2));
	EXPECT_CONSOLE("Failed to allocate BaseFile object.", " ", "Velkin: 2 sets");
	const auto& lines = hosttest::ConsoleLines();
	ASSERT_EQ(lines.size(), 3u);
	EXPECT_TRUE(lines[0].fromLogger);
	EXPECT_NE(lines[0].file.find("host_memory_test.cpp"), std::string::npos);
	EXPECT_GT(lines[0].line, 0);
	EXPECT_EQ(lines[0].audience, maxon::TARGETAUDIENCE::ALL);
	EXPECT_EQ(lines[0].meta, maxon::WRITEMETA::DEFAULT);
	EXPECT_FALSE(lines[1].fromLogger);
	EXPECT_TRUE(lines[1].file.empty());
	// After clearing, EXPECT_CONSOLE with no arguments expects no lines.
	hosttest::ClearConsole();
	EXPECT_CONSOLE();
}

TEST_F(HostTest, ConsoleEchoPrintsAsWritten)
{
	// Only lines printed while echo is on reach stdout, each ended with a newline. The quiet line
	// is still kept in the console record.
	testing::internal::CaptureStdout();
	hosttest::SetConsoleEcho(true);
	GePrint("echoed"_s);
	hosttest::SetConsoleEcho(false);
	GePrint("quiet"_s);
	EXPECT_EQ(testing::internal::GetCapturedStdout(), "echoed\n");
	EXPECT_CONSOLE_LINE("quiet");
}
}  // namespace
