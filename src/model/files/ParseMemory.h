#pragma once
// Memory a parse leaves behind, kept for the next parse. Every open parses a file about the
// size of its template, and the program parses the templates ahead on a thread of its own:
// memory touched once comes back at the cost of a lock, where fresh memory costs the kernel
// a zeroed page at a time, which on a first open took as long as the parse itself.
#include <cstddef>

namespace zvk::parsememory {

// Gives the XML parser allocation functions that keep the pages a document frees (its nodes
// live in pages of one size) for the next document, up to a bound. Safe to call at any time
// and more than once: a page the parser took before still goes back to the heap.
void install();

// What is kept now: the pages' bytes and the texts' (never more than the bounds allow).
std::size_t keptPageBytes();
std::size_t keptTextBytes();
// Gives what is kept back to the heap.
void releaseKept();

// A parse's source text: uninitialised bytes, from a block kept from an earlier text where
// one is large enough. Move-only; its block is kept again when it goes.
class Text {
 public:
  Text() = default;
  explicit Text(std::size_t size);
  Text(Text&& other) noexcept;
  Text& operator=(Text&& other) noexcept;
  Text(const Text&) = delete;
  Text& operator=(const Text&) = delete;
  ~Text();

  // Whether the bytes were had (a size of 0 always is).
  bool ok() const { return m_data != nullptr || m_size == 0; }
  char* data() { return m_data; }
  const char* data() const { return m_data; }
  std::size_t size() const { return m_size; }
  // Keeps the first `size` bytes (never more than there are).
  void truncate(std::size_t size) {
    if (size < m_size) m_size = size;
  }

 private:
  void release();
  void prefault();
  char* m_data = nullptr;
  std::size_t m_size = 0;
  std::size_t m_capacity = 0;
};

}  // namespace zvk::parsememory
