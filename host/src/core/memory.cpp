// Host memory blocks: every block carries a small header with its size, so the harness can count
// the blocks and bytes still allocated, and every allocation can be made to fail on request.
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "core/core_internal.h"

namespace hostcore
{
std::atomic<long long> g_liveBlocks{0};
std::atomic<long long> g_liveBytes{0};
}  // namespace hostcore

namespace maxon
{
namespace
{
using hostcore::g_liveBlocks;
using hostcore::g_liveBytes;

// Keeps the caller's memory aligned as malloc's is.
struct alignas(std::max_align_t) BlockHeader
{
	Int size;
	UInt64 magic;
};
constexpr UInt64 kLiveMagic = 0x56454c4b494e4d45ULL;
constexpr Int kMaxBlock = std::numeric_limits<Int>::max() / 2;

BlockHeader* HeaderOf(const void* block)
{
	return const_cast<BlockHeader*>(static_cast<const BlockHeader*>(block) - 1);
}

void* Track(BlockHeader* header, Int size)
{
	header->size = size;
	header->magic = kLiveMagic;
	g_liveBlocks.fetch_add(1);
	g_liveBytes.fetch_add(size);
	return header + 1;
}
}  // namespace

void* DefaultAllocator::Alloc(Int size, SourceLocation /*where*/)
{
	if (size < 0 || size > kMaxBlock || hosttest::ShouldFail(hosttest::FaultKind::Memory))
		return nullptr;
	auto* header = static_cast<BlockHeader*>(std::malloc(sizeof(BlockHeader) + static_cast<std::size_t>(size)));
	if (header == nullptr)
		return nullptr;
	return Track(header, size);
}

void* DefaultAllocator::AllocClear(Int size, SourceLocation where)
{
	void* block = Alloc(size, where);
	if (block != nullptr)
		std::memset(block, 0, static_cast<std::size_t>(size));
	return block;
}

void* DefaultAllocator::Realloc(void* block, Int size, SourceLocation where)
{
	if (block == nullptr)
		return Alloc(size, where);
	if (size < 0 || size > kMaxBlock || hosttest::ShouldFail(hosttest::FaultKind::Memory))
		return nullptr;  // the old block stays valid
	BlockHeader* old = HeaderOf(block);
	const Int oldSize = old->size;
	auto* header = static_cast<BlockHeader*>(std::realloc(old, sizeof(BlockHeader) + static_cast<std::size_t>(size)));
	if (header == nullptr)
		return nullptr;
	g_liveBytes.fetch_add(size - oldSize);
	header->size = size;
	return header + 1;
}

void DefaultAllocator::Free(const void* block)
{
	if (block == nullptr)
		return;
	BlockHeader* header = HeaderOf(block);
	g_liveBlocks.fetch_sub(1);
	g_liveBytes.fetch_sub(header->size);
	header->magic = 0;
	std::free(header);
}

Int DefaultAllocator::ComputeArraySize(Int capacity, Int increment)
{
	if (increment < 0)
		increment = 0;
	if (capacity < 0)
		capacity = 0;
	// Past this the product would overflow; the allocation fails there anyway.
	constexpr Int kLimit = std::numeric_limits<Int>::max() / 4;
	if (capacity > kLimit || increment > kLimit)
		return kLimit;
	const Int wanted = capacity == 0 ? increment : (capacity + increment) * 3 / 2;
	return (wanted + 15) / 16 * 16;
}
}  // namespace maxon
