#pragma once

// TSet<E>: a set of the values of an enumeration, kept as one bit per ordinal.
//
// An enumeration becomes a set element type by naming its last value next to
// its declaration, through a function found by argument-dependent lookup:
//
//   enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
//   constexpr TFontStyle SetHigh(TFontStyle) { return fsStrikeOut; }
//   using TFontStyles = TSet<TFontStyle>;
//
//   TFontStyles s{fsBold, fsItalic};
//   s.Include(fsUnderline);
//   if (s.Contains(fsBold) && s <= TFontStyles{fsBold, fsItalic, fsUnderline}) ...
//   for (TFontStyle f : s) ...                       // in ordinal order
//
// Ordinals run from 0 to SetHigh's ordinal; the storage holds exactly that range.
// Bit n of Bits() is the element of ordinal n, the layout sets are streamed and
// stored in; FromBits drops bits beyond the range. An element outside the range
// is a compile error in a constant expression and is ignored at run time.

#include <array>
#include <compare>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <type_traits>

template <typename E>
concept TSetElement = std::is_enum_v<E> && requires(E e) {
  { SetHigh(e) } -> std::same_as<E>;
};

namespace sets_detail {

// Called only for an element outside the set's range: not constexpr, so such a
// use in a constant expression does not compile.
inline void OrdinalOutOfRange() {}

template <std::size_t N>
using TBitsFor = std::conditional_t<
    N <= 8, std::uint8_t,
    std::conditional_t<N <= 16, std::uint16_t, std::conditional_t<N <= 32, std::uint32_t, std::uint64_t>>>;

}  // namespace sets_detail

template <typename E>
  requires TSetElement<E>
class TSet {
 public:
  // The number of ordinals the set can hold: 0 .. SetHigh.
  static constexpr std::size_t Size = static_cast<std::size_t>(static_cast<long long>(SetHigh(E{}))) + 1;
  static_assert(static_cast<long long>(SetHigh(E{})) >= 0, "a set's enumeration starts at ordinal 0");
  static_assert(Size <= 1024, "a set's enumeration has at most 1024 ordinals");

  constexpr TSet() = default;
  constexpr TSet(std::initializer_list<E> Elements) {
    for (E e : Elements) Include(e);
  }

  constexpr bool Contains(E Element) const {
    const std::size_t o = Ordinal(Element);
    return o < Size && (fWords[o / WordBits] >> (o % WordBits) & 1u) != 0;
  }
  constexpr TSet& Include(E Element) {
    if (const std::size_t o = Ordinal(Element); InRange(o)) fWords[o / WordBits] |= Word{1} << (o % WordBits);
    return *this;
  }
  constexpr TSet& Exclude(E Element) {
    if (const std::size_t o = Ordinal(Element); InRange(o)) fWords[o / WordBits] &= ~(Word{1} << (o % WordBits));
    return *this;
  }
  constexpr bool Empty() const {
    for (Word w : fWords)
      if (w != 0) return false;
    return true;
  }
  constexpr std::size_t Count() const {
    std::size_t n = 0;
    for (Word w : fWords)
      for (; w != 0; w &= w - 1) ++n;
    return n;
  }

  constexpr TSet& operator+=(const TSet& Other) {
    for (std::size_t i = 0; i < Words; ++i) fWords[i] |= Other.fWords[i];
    return *this;
  }
  constexpr TSet& operator-=(const TSet& Other) {
    for (std::size_t i = 0; i < Words; ++i) fWords[i] &= ~Other.fWords[i];
    return *this;
  }
  constexpr TSet& operator*=(const TSet& Other) {
    for (std::size_t i = 0; i < Words; ++i) fWords[i] &= Other.fWords[i];
    return *this;
  }
  friend constexpr TSet operator+(TSet a, const TSet& b) { return a += b; }
  friend constexpr TSet operator-(TSet a, const TSet& b) { return a -= b; }
  friend constexpr TSet operator*(TSet a, const TSet& b) { return a *= b; }
  friend constexpr bool operator==(const TSet&, const TSet&) = default;
  // Subset and superset, as a set comparison reads; neither is an order.
  friend constexpr bool operator<=(const TSet& a, const TSet& b) { return (a - b).Empty(); }
  friend constexpr bool operator>=(const TSet& a, const TSet& b) { return b <= a; }

  // Bit n is the element of ordinal n, in the smallest unsigned type that holds
  // the range (a set of up to 8 elements is one byte).
  using TBits = sets_detail::TBitsFor<Size>;
  constexpr TBits Bits() const
    requires(Size <= 64)
  {
    return static_cast<TBits>(fWords[0]);
  }
  static constexpr TSet FromBits(std::uint64_t Bits)
    requires(Size <= 64)
  {
    TSet s;
    s.fWords[0] = Bits & RangeMask;
    return s;
  }

  // Iterates the elements in ordinal order.
  class const_iterator {
   public:
    using value_type = E;
    using difference_type = std::ptrdiff_t;
    using iterator_category = std::forward_iterator_tag;
    constexpr const_iterator() = default;
    constexpr E operator*() const { return static_cast<E>(fOrdinal); }
    constexpr const_iterator& operator++() {
      fOrdinal = fSet->Next(fOrdinal + 1);
      return *this;
    }
    constexpr const_iterator operator++(int) {
      const_iterator r = *this;
      ++*this;
      return r;
    }
    friend constexpr bool operator==(const const_iterator& a, const const_iterator& b) {
      return a.fOrdinal == b.fOrdinal;
    }

   private:
    friend class TSet;
    constexpr const_iterator(const TSet* Set, std::size_t Ordinal) : fSet(Set), fOrdinal(Ordinal) {}
    const TSet* fSet = nullptr;
    std::size_t fOrdinal = Size;
  };
  constexpr const_iterator begin() const { return const_iterator(this, Next(0)); }
  constexpr const_iterator end() const { return const_iterator(this, Size); }

 private:
  using Word = std::uint64_t;
  static constexpr std::size_t WordBits = 64;
  static constexpr std::size_t Words = (Size + WordBits - 1) / WordBits;
  static constexpr Word RangeMask = Size >= WordBits ? ~Word{0} : (Word{1} << Size) - 1;

  static constexpr std::size_t Ordinal(E Element) {
    // A negative ordinal wraps to a huge one and so falls outside the range.
    return static_cast<std::size_t>(static_cast<long long>(Element));
  }
  static constexpr bool InRange(std::size_t Ordinal) {
    if (Ordinal < Size) return true;
    sets_detail::OrdinalOutOfRange();
    return false;
  }
  // The first member of ordinal From or above; Size if there is none.
  constexpr std::size_t Next(std::size_t From) const {
    for (std::size_t o = From; o < Size; ++o)
      if (fWords[o / WordBits] >> (o % WordBits) & 1u) return o;
    return Size;
  }

  std::array<Word, Words> fWords{};
};
