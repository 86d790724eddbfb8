#pragma once
// TFcIntegerList: a list of integers with an optional value range, an
// optional sorted mode with a rule for duplicates, and the three properties
// it writes into a form file ("Min", "Max", "Integers").
//
//   TFcIntegerList stops;
//   stops.SetMax(10);            // range 0..10 from now on
//   stops.Add(4);
//   stops.SetSorted(true);       // sorts, then keeps the order on Add
//
// While Min equals Max (0..0 at first) nothing is range-checked. A bound
// change that would leave a stored value outside the new range is refused.
// Every refusal happens before anything changes.

#include "controls/foundation/fcreginifile.h"

#include <QString>
#include <QVariant>

#include <utility>
#include <vector>

namespace tw::controls {

class EListError : public EFcError {
public:
    using EFcError::EFcError;
};

class EOutOfRange : public EListError {
public:
    using EListError::EListError;
};

// A text that does not read as a number.
class EConvertError : public EFcError {
public:
    using EFcError::EFcError;
};

inline constexpr const char* sListIndexError = "List index out of bounds (%d)";
inline constexpr const char* sSortedListError = "Operation not allowed on sorted list";
inline constexpr const char* sDuplicateInteger = "Duplicates not allowed";
inline constexpr const char* sValueOutOfRange = "Value must be within %d..%d";
inline constexpr const char* sCannotSetMin =
    "Unable to set new minimum value.\rList contains values below %d";
inline constexpr const char* sCannotSetMax =
    "Unable to set new maximum value.\rList contains values above %d";
inline constexpr const char* sInvalidInteger = "'%s' is not a valid integer value";

// Fills the %d (and %s) fields of a message in order.
QString FormatMessage(const char* format, std::initializer_list<QVariant> values);

enum TDuplicates { dupIgnore, dupAccept, dupError };

class TFcIntegerList {
public:
    TFcIntegerList() = default;
    virtual ~TFcIntegerList() = default;
    TFcIntegerList(const TFcIntegerList&) = default;
    TFcIntegerList& operator=(const TFcIntegerList&) = default;

    int GetCount() const { return static_cast<int>(values_.size()); }
    int Count() const { return GetCount(); }
    int GetItem(int index) const;
    virtual void SetItem(int index, int value);

    virtual int Add(int value);
    virtual void AddIntegers(const TFcIntegerList& list);
    virtual void Clear();
    virtual void Delete(int index);
    virtual void Exchange(int index1, int index2);
    virtual int IndexOf(int value) const;
    virtual void Insert(int index, int value);
    virtual void Move(int curIndex, int newIndex);
    virtual bool Find(int value, int& index) const;
    virtual void Sort();
    // Clears, then adds the other list's values under this list's own rules.
    virtual void Assign(const TFcIntegerList& source);
    bool Equals(const TFcIntegerList& other) const { return values_ == other.values_; }

    int Min() const { return min_; }
    void SetMin(int value);
    int Max() const { return max_; }
    void SetMax(int value);
    bool Sorted() const { return sorted_; }
    void SetSorted(bool value);
    TDuplicates Duplicates = dupIgnore;

    const std::vector<int>& Values() const { return values_; }

    // Reading a form file stores the bounds as they were written.
    void ReadMin(int value) { min_ = value; }
    void ReadMax(int value) { max_ = value; }

protected:
    virtual void InsertNumber(int index, int value);

private:
    void CheckRange(int value) const;
    void CheckIndex(int index) const;
    void QuickSort(int l, int r);

    std::vector<int> values_;
    int min_ = 0;
    int max_ = 0;
    bool sorted_ = false;
};

// The properties a component writes into a form file, in the order written:
// an integer, a Boolean, or a list of either (QVariantList).
using TFcStreamedProperties = std::vector<std::pair<QString, QVariant>>;

// "Min" and "Max" when not 0; "Integers" when the list differs from the
// ancestor's, or, without an ancestor, when it holds values.
TFcStreamedProperties WriteIntegerList(const TFcIntegerList& list, const TFcIntegerList* ancestor = nullptr);
// One property read back: the bounds are stored unchecked, "Integers" clears
// and adds each value (the sorted mode and duplicates rule apply). Returns
// false for a name that is not the list's.
bool ReadIntegerListProperty(TFcIntegerList& list, const QString& name, const QVariant& value);

}  // namespace tw::controls
