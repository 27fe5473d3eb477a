// Memory in the process that owns a control: blocks that the runtime allocates there,
// fills, hands to the control in a message and reads back.
//
// A foreign process gets its memory in chunks (16384 bytes, or a larger request rounded
// up to whole 4096-byte pages) cut into blocks by a list kept in address order: the first
// free block that is large enough is taken and its remainder stays free; a freed block
// joins the free blocks beside it in its chunk. Every chunk is released when the manager
// goes. Failures of the system raise exceptions that carry its message; the commands let
// them end the command through the run's error report.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dorovev::windows {

// An address in the target process.
using RemoteAddress = std::uint64_t;

class ProcessMemory {
 public:
  virtual ~ProcessMemory() = default;
  virtual RemoteAddress allocate(std::size_t size) = 0;
  virtual void free(RemoteAddress address) = 0;
  virtual void read(RemoteAddress address, void* buffer, std::size_t size) = 0;
  // The NUL-terminated UTF-16 text at `address`, without its NUL.
  virtual std::u16string read_string(RemoteAddress address) = 0;
  virtual void write(const void* buffer, RemoteAddress address, std::size_t size) = 0;
  // Writes the text and its terminating NUL.
  void write_string(std::u16string_view text, RemoteAddress address);
};

// What a foreign manager needs of the process it serves. Every failure throws.
class ProcessAccess {
 public:
  virtual ~ProcessAccess() = default;
  virtual RemoteAddress commit(std::size_t size) = 0;
  virtual void release(RemoteAddress chunk) noexcept = 0;
  virtual void read(RemoteAddress address, void* buffer, std::size_t size) = 0;
  virtual void write(const void* buffer, RemoteAddress address, std::size_t size) = 0;
};

inline constexpr std::size_t kPageSize = 4096;
inline constexpr std::size_t kChunkSize = 16384;
// Blocks start on this boundary, so a request structure is aligned for any target.
inline constexpr std::size_t kBlockAlignment = 16;
// No command asks for more than a few kilobytes; larger requests are refused outright.
inline constexpr std::size_t kLargestRequest = std::size_t{1} << 28;

// The bytes a chunk gets for a request of `size` bytes.
std::size_t chunk_size_for(std::size_t size) noexcept;

struct Block {
  RemoteAddress address = 0;
  std::size_t size = 0;
  std::size_t chunk = 0;
  bool in_use = false;
  bool operator==(const Block&) const = default;
};

// The bookkeeping of blocks over the chunks, in address order within each chunk.
class BlockList {
 public:
  // First fit: the first free block of at least `size` bytes (rounded up to the block
  // alignment), split when larger. Nothing when no free block is large enough.
  std::optional<RemoteAddress> take(std::size_t size);
  // A new chunk, as one free block.
  void add_chunk(RemoteAddress address, std::size_t size);
  // Frees the block that starts at `address` and merges it with free neighbours of its
  // chunk. False when no block in use starts there.
  bool give_back(RemoteAddress address);
  const std::vector<Block>& blocks() const noexcept { return blocks_; }

 private:
  std::vector<Block> blocks_;
  std::size_t chunks_ = 0;
};

// The manager of another process's memory, over the access that the platform gives.
class ForeignProcessMemory final : public ProcessMemory {
 public:
  explicit ForeignProcessMemory(std::unique_ptr<ProcessAccess> access);
  ~ForeignProcessMemory() override;
  ForeignProcessMemory(const ForeignProcessMemory&) = delete;
  ForeignProcessMemory& operator=(const ForeignProcessMemory&) = delete;

  RemoteAddress allocate(std::size_t size) override;
  void free(RemoteAddress address) override;
  void read(RemoteAddress address, void* buffer, std::size_t size) override;
  // Reads to the end of the address's page, then page by page, until a NUL: the text may
  // end just before memory that cannot be read.
  std::u16string read_string(RemoteAddress address) override;
  void write(const void* buffer, RemoteAddress address, std::size_t size) override;

  std::vector<Block> blocks() const;

 private:
  mutable std::mutex lock_;
  BlockList blocks_;
  std::vector<RemoteAddress> chunks_;
  std::unique_ptr<ProcessAccess> access_;
};

// The manager for a control of the runtime's own process: ordinary memory, plain copies.
class OwnProcessMemory final : public ProcessMemory {
 public:
  RemoteAddress allocate(std::size_t size) override;
  void free(RemoteAddress address) override;
  void read(RemoteAddress address, void* buffer, std::size_t size) override;
  std::u16string read_string(RemoteAddress address) override;
  void write(const void* buffer, RemoteAddress address, std::size_t size) override;

 private:
  std::mutex lock_;
  std::map<RemoteAddress, std::unique_ptr<std::byte[]>> blocks_;
};

// A block of a manager, freed when it goes.
class RemoteBlock {
 public:
  RemoteBlock(ProcessMemory& memory, std::size_t size) : memory_(memory), address_(memory.allocate(size)) {}
  ~RemoteBlock() {
    try {
      memory_.free(address_);
    } catch (...) {  // the manager releases the chunk when it goes in any case
    }
  }
  RemoteBlock(const RemoteBlock&) = delete;
  RemoteBlock& operator=(const RemoteBlock&) = delete;
  RemoteAddress address() const noexcept { return address_; }

 private:
  ProcessMemory& memory_;
  RemoteAddress address_;
};

}  // namespace dorovev::windows
