/*
 * Implements the integer list's storage, range and sorted-mode rules and its form-file properties.
 * Each index is checked by CheckIndex, and each value entering the list is checked by CheckRange
 * (through InsertNumber or SetItem), before values_ changes. A sorted list keeps its order through
 * Add, which uses the binary search Find for the insertion point and the duplicates rule, and it
 * refuses Insert.
 */
#include "controls/lists/fcintegerlist.h"

#include <QVariantList>

#include <algorithm>

namespace tw::controls {

QString FormatMessage(const char* format, std::initializer_list<QVariant> values)
{
    QString text = QString::fromLatin1(format);
    auto value = values.begin();
    for (qsizetype at = 0; at < text.size() - 1 && value != values.end(); ++at) {
        if (text[at] != u'%' || (text[at + 1] != u'd' && text[at + 1] != u's'))
            continue;
        const QString field = value->toString();
        text.replace(at, 2, field);
        // Skips the inserted text, so a value containing "%d" is not filled in turn; "within
        // %d..%d" with 0 and 10 gives "within 0..10". Unfilled fields stay as written, and extra
        // values are ignored.
        at += field.size() - 1;
        ++value;
    }
    return text;
}

namespace {

[[noreturn]] void Raise(const QString& text, bool range = false)
{
    if (range)
        throw EOutOfRange(text.toStdString());
    throw EListError(text.toStdString());
}

}  // namespace

void TFcIntegerList::CheckIndex(int index) const
{
    if (index < 0 || index >= GetCount())
        Raise(FormatMessage(sListIndexError, {index}));
}

void TFcIntegerList::CheckRange(int value) const
{
    // Equal bounds turn the check off: 5..5 accepts anything, while 0..10 refuses 11.
    if (min_ != max_ && (value < min_ || value > max_))
        Raise(FormatMessage(sValueOutOfRange, {min_, max_}), true);
}

int TFcIntegerList::GetItem(int index) const
{
    CheckIndex(index);
    return values_[static_cast<size_t>(index)];
}

void TFcIntegerList::SetItem(int index, int value)
{
    CheckIndex(index);
    CheckRange(value);
    values_[static_cast<size_t>(index)] = value;
}

int TFcIntegerList::Add(int value)
{
    int index = GetCount();
    // Only a sorted list looks for an equal value, and Find also gives the insertion point: adding
    // 5 to 2, 4, 7 gives index 2.
    if (sorted_ && Find(value, index)) {
        if (Duplicates == dupIgnore)
            return index;
        if (Duplicates == dupError)
            Raise(QString::fromLatin1(sDuplicateInteger));
    }
    // dupAccept falls through and inserts before the equal values, since Find then stops at the
    // first of them.
    InsertNumber(index, value);
    return index;
}

void TFcIntegerList::AddIntegers(const TFcIntegerList& list)
{
    // A copy first: the list may be this one.
    const std::vector<int> values = list.values_;
    for (int v : values)
        Add(v);
}

void TFcIntegerList::Clear()
{
    values_.clear();
}

void TFcIntegerList::Delete(int index)
{
    CheckIndex(index);
    values_.erase(values_.begin() + index);
}

void TFcIntegerList::Exchange(int index1, int index2)
{
    CheckIndex(index1);
    CheckIndex(index2);
    std::swap(values_[static_cast<size_t>(index1)], values_[static_cast<size_t>(index2)]);
}

int TFcIntegerList::IndexOf(int value) const
{
    if (sorted_) {
        int index = 0;
        return Find(value, index) ? index : -1;
    }
    const auto it = std::find(values_.begin(), values_.end(), value);
    return it == values_.end() ? -1 : static_cast<int>(it - values_.begin());
}

void TFcIntegerList::Insert(int index, int value)
{
    if (sorted_)
        Raise(QString::fromLatin1(sSortedListError));
    if (index < 0 || index > GetCount())
        Raise(FormatMessage(sListIndexError, {index}));
    InsertNumber(index, value);
}

void TFcIntegerList::InsertNumber(int index, int value)
{
    CheckRange(value);
    values_.insert(values_.begin() + index, value);
}

void TFcIntegerList::Move(int curIndex, int newIndex)
{
    if (curIndex == newIndex)
        return;
    CheckIndex(curIndex);
    CheckIndex(newIndex);
    const int value = values_[static_cast<size_t>(curIndex)];
    // newIndex counts after the removal: moving 0 to 2 in a, b, c gives b, c, a.
    values_.erase(values_.begin() + curIndex);
    values_.insert(values_.begin() + newIndex, value);
}

bool TFcIntegerList::Find(int value, int& index) const
{
    // Assumes ascending values. A match sets l to it, which ends the loop there, unless duplicates
    // are accepted; then the search narrows on to the first equal value. With no match, l ends at
    // the insertion point.
    bool found = false;
    int l = 0;
    int h = GetCount() - 1;
    while (l <= h) {
        const int i = (l + h) >> 1;
        if (values_[static_cast<size_t>(i)] < value) {
            l = i + 1;
        } else {
            h = i - 1;
            if (values_[static_cast<size_t>(i)] == value) {
                found = true;
                if (Duplicates != dupAccept)
                    l = i;
            }
        }
    }
    index = l;
    return found;
}

void TFcIntegerList::QuickSort(int l, int r)
{
    int i;
    // Middle-element pivot and two-pointer partition; the left part recurses, and the next outer
    // pass takes the right part.
    do {
        i = l;
        int j = r;
        const int pivot = values_[static_cast<size_t>((l + r) >> 1)];
        do {
            while (values_[static_cast<size_t>(i)] < pivot)
                ++i;
            while (values_[static_cast<size_t>(j)] > pivot)
                --j;
            if (i <= j) {
                std::swap(values_[static_cast<size_t>(i)], values_[static_cast<size_t>(j)]);
                ++i;
                --j;
            }
        } while (i <= j);
        if (l < j)
            QuickSort(l, j);
        l = i;
    } while (i < r);
}

void TFcIntegerList::Sort()
{
    if (!sorted_ && GetCount() > 1)
        QuickSort(0, GetCount() - 1);
}

void TFcIntegerList::SetSorted(bool value)
{
    if (value == sorted_)
        return;
    // Sorts before setting the flag, since Sort skips a list already marked sorted.
    if (value)
        Sort();
    sorted_ = value;
}

void TFcIntegerList::Assign(const TFcIntegerList& source)
{
    // Without this, Clear would empty the source before it is copied.
    if (&source == this)
        return;
    Clear();
    AddIntegers(source);
}

void TFcIntegerList::SetMin(int value)
{
    if (value == min_)
        return;
    for (int v : values_)
        if (v < value)
            Raise(FormatMessage(sCannotSetMin, {value}), true);
    // A minimum above the maximum lifts the maximum to it, and equal bounds leave checks off.
    // Example: bounds 10..10 holding 12; SetMin(5) keeps 10, so 5..10 would come into force, and
    // 12 refuses it.
    const int newMax = std::max(max_, value);
    // A range that comes into force must hold what is stored already.
    if (value != newMax)
        for (int v : values_)
            if (v > newMax)
                Raise(FormatMessage(sValueOutOfRange, {value, newMax}), true);
    min_ = value;
    max_ = newMax;
}

void TFcIntegerList::SetMax(int value)
{
    if (value == max_)
        return;
    for (int v : values_)
        if (v > value)
            Raise(FormatMessage(sCannotSetMax, {value}), true);
    // A maximum below the minimum lowers the minimum to it: with bounds 0..0 holding -5,
    // SetMax(-2) gives -2..-2, still unchecked.
    const int newMin = std::min(min_, value);
    if (newMin != value)
        for (int v : values_)
            if (v < newMin)
                Raise(FormatMessage(sValueOutOfRange, {newMin, value}), true);
    max_ = value;
    min_ = newMin;
}

TFcStreamedProperties WriteIntegerList(const TFcIntegerList& list, const TFcIntegerList* ancestor)
{
    TFcStreamedProperties properties;
    if (list.Min() != 0)
        properties.emplace_back(QStringLiteral("Min"), list.Min());
    if (list.Max() != 0)
        properties.emplace_back(QStringLiteral("Max"), list.Max());
    // With an ancestor, even an empty list is written when the ancestor has values, so the
    // emptiness is kept.
    const bool write = ancestor ? !ancestor->Equals(list) : list.GetCount() > 0;
    if (write) {
        QVariantList values;
        values.reserve(list.GetCount());
        for (int v : list.Values())
            values << v;
        properties.emplace_back(QStringLiteral("Integers"), values);
    }
    return properties;
}

bool ReadIntegerListProperty(TFcIntegerList& list, const QString& name, const QVariant& value)
{
    if (name == QLatin1String("Min")) {
        list.ReadMin(value.toInt());
    } else if (name == QLatin1String("Max")) {
        list.ReadMax(value.toInt());
    } else if (name == QLatin1String("Integers")) {
        // Adds are range-checked against the bounds read so far, and WriteIntegerList writes the
        // bounds before Integers. An out-of-range value throws with the earlier values already
        // added.
        list.Clear();
        for (const QVariant& v : value.toList())
            list.Add(v.toInt());
    } else {
        return false;
    }
    return true;
}

}  // namespace tw::controls
