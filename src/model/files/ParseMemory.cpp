#include "model/files/ParseMemory.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <utility>
#include <vector>
#include <pugixml.hpp>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace zvk::parsememory {

namespace {

// Room for the pages of two full-size documents (the open's and a template's built ahead),
// and for two texts of the largest file a user opens.
constexpr std::size_t kKeptPageBytes = 48u << 20;
constexpr std::size_t kKeptTexts = 2;
constexpr std::size_t kLargestKeptText = 64u << 20;

struct Kept {
  struct Block {
    char* data;
    std::size_t capacity;
  };
  std::mutex mutex;
  std::vector<Block> pages;
  std::size_t pageBytes = 0;  // the pages' capacities together
  std::vector<Block> texts;
};

Kept& kept() {
  static Kept* k = new Kept;  // lives to the end: a document may be freed during exit
  return *k;
}

#if defined(__GLIBC__)
// The parser's page: its fixed data size and a small header. Its other asks (strings longer
// than a page, the parse's own buffers) go to the heap as they come.
constexpr std::size_t kPageData = 32768;
bool pageSized(std::size_t size) { return size >= kPageData && size <= kPageData + 256; }

void* allocatePage(std::size_t size) {
  if (pageSized(size)) {
    Kept& k = kept();
    std::lock_guard lock(k.mutex);
    if (!k.pages.empty() && k.pages.back().capacity >= size) {
      const Kept::Block page = k.pages.back();
      k.pages.pop_back();
      k.pageBytes -= page.capacity;
      return page.data;
    }
  }
  return std::malloc(size);
}

void deallocatePage(void* ptr) {
  if (!ptr) return;
  // The parser does not say the size it frees; the heap knows what it gave. A block of a
  // page's size or a little more serves as a page.
  const std::size_t usable = malloc_usable_size(ptr);
  if (pageSized(usable)) {
    Kept& k = kept();
    std::lock_guard lock(k.mutex);
    if (k.pageBytes + usable <= kKeptPageBytes) {
      k.pages.push_back({static_cast<char*>(ptr), usable});
      k.pageBytes += usable;
      return;
    }
  }
  std::free(ptr);
}
#endif

}  // namespace

void install() {
#if defined(__GLIBC__)
  static const bool installed = [] {
    pugi::set_memory_management_functions(allocatePage, deallocatePage);
    return true;
  }();
  (void)installed;
#endif
}

std::size_t keptPageBytes() {
  Kept& k = kept();
  std::lock_guard lock(k.mutex);
  return k.pageBytes;
}

std::size_t keptTextBytes() {
  Kept& k = kept();
  std::lock_guard lock(k.mutex);
  std::size_t bytes = 0;
  for (const Kept::Block& b : k.texts) bytes += b.capacity;
  return bytes;
}

void releaseKept() {
  std::vector<Kept::Block> pages;
  std::vector<Kept::Block> texts;
  {
    Kept& k = kept();
    std::lock_guard lock(k.mutex);
    pages.swap(k.pages);
    k.pageBytes = 0;
    texts.swap(k.texts);
  }
  for (const Kept::Block& b : pages) std::free(b.data);
  for (const Kept::Block& b : texts) std::free(b.data);
}

Text::Text(std::size_t size) : m_size(size) {
  if (size == 0) return;
  {
    Kept& k = kept();
    std::lock_guard lock(k.mutex);
    // The smallest kept block that holds the text.
    auto best = k.texts.end();
    for (auto it = k.texts.begin(); it != k.texts.end(); ++it)
      if (it->capacity >= size && (best == k.texts.end() || it->capacity < best->capacity)) best = it;
    if (best != k.texts.end()) {
      m_data = best->data;
      m_capacity = best->capacity;
      k.texts.erase(best);
      return;
    }
  }
  m_data = static_cast<char*>(std::malloc(size));
  m_capacity = m_data ? size : 0;
  prefault();
}

void Text::prefault() {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
  // A fresh block the size of a file comes from the kernel a page at a time as the read
  // writes into it, a trap for each page; asked for whole, its pages come in one call (on
  // a virtual machine about a fifth less time for the parse of a first open). A kernel
  // that does not know the request refuses it, and the pages come as before.
  if (!m_data || m_capacity < (std::size_t{1} << 20)) return;
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  if (page == 0 || (page & (page - 1)) != 0) return;
  const auto from = (reinterpret_cast<std::uintptr_t>(m_data) + page - 1) & ~(page - 1);
  const auto to = (reinterpret_cast<std::uintptr_t>(m_data) + m_capacity) & ~(page - 1);
  if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
#endif
}

Text::Text(Text&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)),
      m_size(std::exchange(other.m_size, 0)),
      m_capacity(std::exchange(other.m_capacity, 0)) {}

Text& Text::operator=(Text&& other) noexcept {
  if (this != &other) {
    release();
    m_data = std::exchange(other.m_data, nullptr);
    m_size = std::exchange(other.m_size, 0);
    m_capacity = std::exchange(other.m_capacity, 0);
  }
  return *this;
}

Text::~Text() { release(); }

void Text::release() {
  char* data = std::exchange(m_data, nullptr);
  const std::size_t capacity = std::exchange(m_capacity, 0);
  m_size = 0;
  if (!data) return;
  if (capacity <= kLargestKeptText) {
    Kept& k = kept();
    std::lock_guard lock(k.mutex);
    if (k.texts.size() < kKeptTexts) {
      k.texts.push_back({data, capacity});
      return;
    }
    // Keep the larger: the next file is more likely a full configuration than a small one.
    auto smallest = std::min_element(k.texts.begin(), k.texts.end(),
                                     [](const Kept::Block& a, const Kept::Block& b) { return a.capacity < b.capacity; });
    if (smallest->capacity < capacity) {
      std::swap(data, smallest->data);
      smallest->capacity = capacity;
    }
  }
  std::free(data);
}

}  // namespace zvk::parsememory
