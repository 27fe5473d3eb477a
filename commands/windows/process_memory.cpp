// The block list and the two memory managers that need nothing of the platform but the
// process access they are given.
#include "commands/windows/process_memory.h"

#include <cstring>
#include <stdexcept>

namespace dorovev::windows {
namespace {

constexpr char kNotEnoughMemory[] = "ProcessMemMgr.AllocMem: not enough memory";

std::size_t round_up(std::size_t value, std::size_t step) noexcept { return (value + step - 1) / step * step; }

}  // namespace

void ProcessMemory::write_string(std::u16string_view text, RemoteAddress address) {
  std::u16string terminated(text);
  terminated.push_back(u'\0');
  write(terminated.data(), address, terminated.size() * sizeof(char16_t));
}

std::size_t chunk_size_for(std::size_t size) noexcept {
  const std::size_t pages = round_up(size, kPageSize);
  return pages > kChunkSize ? pages : kChunkSize;
}

std::optional<RemoteAddress> BlockList::take(std::size_t size) {
  const std::size_t wanted = round_up(size == 0 ? 1 : size, kBlockAlignment);
  for (std::size_t i = 0; i < blocks_.size(); ++i) {
    Block& block = blocks_[i];
    if (block.in_use || block.size < wanted) continue;
    const RemoteAddress address = block.address;
    if (block.size > wanted) {
      const Block rest{block.address + wanted, block.size - wanted, block.chunk, false};
      block.size = wanted;
      block.in_use = true;
      blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(i) + 1, rest);
    } else {
      block.in_use = true;
    }
    return address;
  }
  return std::nullopt;
}

void BlockList::add_chunk(RemoteAddress address, std::size_t size) {
  blocks_.push_back(Block{address, size, chunks_++, false});
}

bool BlockList::give_back(RemoteAddress address) {
  std::size_t i = 0;
  while (i < blocks_.size() && !(blocks_[i].in_use && blocks_[i].address == address)) ++i;
  if (i == blocks_.size()) return false;
  blocks_[i].in_use = false;
  const auto joins = [&](std::size_t a, std::size_t b) {
    return !blocks_[a].in_use && !blocks_[b].in_use && blocks_[a].chunk == blocks_[b].chunk;
  };
  // The free blocks after it join it, and it joins a free block just before it.
  while (i + 1 < blocks_.size() && joins(i, i + 1)) {
    blocks_[i].size += blocks_[i + 1].size;
    blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(i) + 1);
  }
  if (i > 0 && joins(i - 1, i)) {
    blocks_[i - 1].size += blocks_[i].size;
    blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(i));
  }
  return true;
}

ForeignProcessMemory::ForeignProcessMemory(std::unique_ptr<ProcessAccess> access) : access_(std::move(access)) {}

ForeignProcessMemory::~ForeignProcessMemory() {
  for (const RemoteAddress chunk : chunks_) access_->release(chunk);
}

RemoteAddress ForeignProcessMemory::allocate(std::size_t size) {
  if (size > kLargestRequest) throw std::runtime_error(kNotEnoughMemory);
  const std::lock_guard<std::mutex> hold(lock_);
  if (const std::optional<RemoteAddress> address = blocks_.take(size)) return *address;
  const std::size_t chunk_size = chunk_size_for(size);
  chunks_.reserve(chunks_.size() + 1);  // so that a committed chunk is always recorded
  const RemoteAddress chunk = access_->commit(chunk_size);
  chunks_.push_back(chunk);
  blocks_.add_chunk(chunk, chunk_size);
  if (const std::optional<RemoteAddress> address = blocks_.take(size)) return *address;
  throw std::runtime_error(kNotEnoughMemory);
}

void ForeignProcessMemory::free(RemoteAddress address) {
  const std::lock_guard<std::mutex> hold(lock_);
  if (!blocks_.give_back(address)) throw std::invalid_argument("ProcessMemMgr.FreeMem: no such block");
}

void ForeignProcessMemory::read(RemoteAddress address, void* buffer, std::size_t size) {
  access_->read(address, buffer, size);
}

std::u16string ForeignProcessMemory::read_string(RemoteAddress address) {
  std::u16string text;
  std::vector<char16_t> units;
  RemoteAddress at = address;
  for (;;) {
    // The rest of this page, whole units only; a unit split by the page end is read with
    // the next page.
    const std::size_t room = kPageSize - static_cast<std::size_t>(at % kPageSize);
    const std::size_t count = room / sizeof(char16_t) == 0 ? 1 : room / sizeof(char16_t);
    units.resize(count);
    access_->read(at, units.data(), count * sizeof(char16_t));
    for (const char16_t unit : units) {
      if (unit == u'\0') return text;
      text.push_back(unit);
    }
    at += count * sizeof(char16_t);
  }
}

void ForeignProcessMemory::write(const void* buffer, RemoteAddress address, std::size_t size) {
  access_->write(buffer, address, size);
}

std::vector<Block> ForeignProcessMemory::blocks() const {
  const std::lock_guard<std::mutex> hold(lock_);
  return blocks_.blocks();
}

RemoteAddress OwnProcessMemory::allocate(std::size_t size) {
  if (size > kLargestRequest) throw std::runtime_error(kNotEnoughMemory);
  auto block = std::make_unique<std::byte[]>(size == 0 ? 1 : size);
  const auto address = static_cast<RemoteAddress>(reinterpret_cast<std::uintptr_t>(block.get()));
  const std::lock_guard<std::mutex> hold(lock_);
  blocks_.emplace(address, std::move(block));
  return address;
}

void OwnProcessMemory::free(RemoteAddress address) {
  const std::lock_guard<std::mutex> hold(lock_);
  if (blocks_.erase(address) == 0) throw std::invalid_argument("ProcessMemMgr.FreeMem: no such block");
}

void OwnProcessMemory::read(RemoteAddress address, void* buffer, std::size_t size) {
  std::memcpy(buffer, reinterpret_cast<const void*>(static_cast<std::uintptr_t>(address)), size);
}

std::u16string OwnProcessMemory::read_string(RemoteAddress address) {
  return std::u16string(reinterpret_cast<const char16_t*>(static_cast<std::uintptr_t>(address)));
}

void OwnProcessMemory::write(const void* buffer, RemoteAddress address, std::size_t size) {
  std::memcpy(reinterpret_cast<void*>(static_cast<std::uintptr_t>(address)), buffer, size);
}

}  // namespace dorovev::windows
