#pragma once

#include <cstddef>
#include <memory>

namespace dclsift {

/// An array of `size` elements whose contents are left as they are, for
/// buffers that are always written before they are read. Standard libraries
/// without make_unique_for_overwrite (libc++ 14) clear it instead.
template <class T>
[[nodiscard]] std::unique_ptr<T[]> make_buffer(std::size_t size) {
#if defined(__cpp_lib_smart_ptr_for_overwrite)
  return std::make_unique_for_overwrite<T[]>(size);
#else
  return std::make_unique<T[]>(size);
#endif
}

}  // namespace dclsift
