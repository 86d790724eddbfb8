/*
 * Builds the entries of the shell combo box by walking the shell namespace from the Desktop. A
 * Filler lists the Desktop's folders and the drives below Computer, and below the entry that
 * matches the selected list it adds one entry for each deeper level of that list. SortPidls puts
 * each level's folders in the folder's own order, and its thread-local guard throws when a
 * comparison sorts again. A failure stops the walk where it happens, and only the first one is
 * kept with the fill. ShellComboGoUpIndex then works on the entries' depths alone.
 */
#include "controls/shell/fcshellcombopath.h"

#include "controls/shell/fcshellutils.h"

#include <algorithm>
#include <stdexcept>

namespace tw::controls::shell {

namespace {

// This flag is set while a sort runs on this thread. A second SortGuard on the same thread throws
// before changing it, and the outer guard clears it when its sort ends.
thread_local bool sorting = false;

class SortGuard {
public:
    SortGuard()
    {
        if (sorting)
            throw std::logic_error("Recursive call to SortPidls");
        sorting = true;
    }
    ~SortGuard() { sorting = false; }
    SortGuard(const SortGuard&) = delete;
    SortGuard& operator=(const SortGuard&) = delete;
};

// order must hold each index of items exactly once. The items are moved out in that order, so a
// repeated index would leave a null entry.
void Reorder(std::vector<IdListPtr>& items, const std::vector<int>& order)
{
    std::vector<IdListPtr> sorted;
    sorted.reserve(items.size());
    for (int i : order)
        sorted.push_back(std::move(items[static_cast<std::size_t>(i)]));
    items = std::move(sorted);
}

IdListPtr CopyOf(const IdList* list)
{
    return IdListPtr(CopyIdList(list));
}

class Filler {
public:
    Filler(const IdList* selected, bool nonFilesystemAncestors, const ShellComboCanAdd& canAdd)
        : path_(selected),
          nonFs_(nonFilesystemAncestors),
          canAdd_(canAdd)
    {
        // pathCount_ is 0 for a null or empty selection, which makes the Desktop the selected
        // entry.
        pathCount_ = path_.GetCount();
    }

    ShellComboFill Run()
    {
        ShellFolderPtr desktop;
        ShellError e = ShellGetDesktopFolder(desktop);
        if (!e.ok()) {
            fill_.error = e;
            return std::move(fill_);
        }
        // computer_ is used only to find the Computer entry among the Desktop's folders, whose
        // drives are then listed as well.
        e = ShellGetSpecialFolderIdList(csidlDrives, computer_);
        if (!e.ok()) {
            fill_.error = e;
            return std::move(fill_);
        }
        ShellComboEntry top;
        top.caption = ShellGetFriendlyNameForLastIdListElement(nullptr);
        top.attributes = SFGAO_FOLDER | SFGAO_HASSUBFOLDER | SFGAO_FILESYSANCESTOR;
        top.selected = pathCount_ == 0;
        fill_.entries.push_back(std::move(top));
        if (pathCount_ == 0)
            fill_.selected = 0;
        // Tracking is on only when there is a path to match below the Desktop.
        Fill(desktop, nullptr, 1, pathCount_ > 0);
        return std::move(fill_);
    }

private:
    void Fail(const ShellError& e)
    {
        if (fill_.error.ok())
            fill_.error = e;
    }

    // The path's item at a depth (1-based), as a one-item list.
    IdListPtr PathItem(int level) { return CopyOf(path_.GetItem(level - 1)); }

    // tracking is a copy. It is switched off here once the path's entry at this level is found, so
    // the later siblings are not compared; the caller's value is unchanged.
    void Fill(const ShellFolderPtr& folder, const IdList* abs, int level, bool tracking)
    {
        std::vector<IdListPtr> subs;
        ShellError e = folder->EnumObjects(SHCONTF_FOLDERS, subs);
        if (!e.ok()) {
            Fail(e);
            return;
        }
        SortPidls(subs, *folder);
        // This is the path's element at this depth. It is matched against each child through the
        // folder's CompareIDs on column 0, and a result of 0 means the same item.
        const IdListPtr pathItem = tracking && level <= pathCount_ ? PathItem(level) : nullptr;
        for (IdListPtr& sub : subs) {
            std::uint32_t attributes = kShellComboAttributes;
            const IdList* item = sub.get();
            // A child whose attributes cannot be read is left out without recording a failure.
            if (!folder->GetAttributesOf(1, &item, attributes).ok())
                continue;
            if (!nonFs_ && !(attributes & (SFGAO_FILESYSTEM | SFGAO_FILESYSANCESTOR)))
                continue;
            if (canAdd_ && !canAdd_(folder.get(), abs, sub.get(), attributes, level))
                continue;
            IdListPtr subAbs(ConcatIdLists(abs, sub.get()));
            const bool isComputer = level == 1 && CompareAbsIdLists(subAbs.get(), computer_.get()) == 0;
            bool onPath = false;
            if (tracking && pathItem) {
                const ShResult r = folder->CompareIDs(0, sub.get(), pathItem.get());
                onPath = Succeeded(r) && CompareValue(r) == 0;
            }
            // With a path of three elements, a match at level 3 is the selected folder itself.
            const bool endsHere = onPath && level == pathCount_;

            ShellComboEntry entry;
            entry.parent = folder;
            entry.parentAbs = abs ? CopyOf(abs) : nullptr;
            entry.rel = CopyOf(sub.get());
            entry.level = level;
            entry.attributes = attributes;
            entry.caption = ShellGetFriendlyNameFromIdList(folder.get(), sub.get(), fnInFolder);
            entry.selected = endsHere;
            fill_.entries.push_back(std::move(entry));
            if (endsHere) {
                fill_.selected = static_cast<int>(fill_.entries.size()) - 1;
                tracking = false;
            }
            // Computer's drives are listed one depth lower, right after it. Tracking continues
            // into them only when the path runs through Computer and ends below it.
            if (isComputer) {
                ShellFolderPtr drives;
                e = folder->BindToObject(sub.get(), drives);
                if (!e.ok())
                    Fail(e);
                else
                    Fill(drives, subAbs.get(), level + 1, onPath && !endsHere);
                if (onPath)
                    tracking = false;
            } else if (onPath && !endsHere) {
                AddChain(folder, sub.get(), subAbs.get(), level);
                tracking = false;
            }
        }
    }

    // The rest of the path below an entry on it, one entry a depth.
    void AddChain(const ShellFolderPtr& folder, const IdList* rel, const IdList* abs, int level)
    {
        ShellFolderPtr parent;
        ShellError e = folder->BindToObject(rel, parent);
        IdListPtr parentAbs = CopyOf(abs);
        // AddChain is called only when level is below pathCount_, so the loop runs at least once
        // and leaves through the return at the last depth.
        for (int depth = level + 1; depth <= pathCount_; ++depth) {
            if (!e.ok()) {
                Fail(e);
                return;
            }
            IdListPtr item = PathItem(depth);
            // A folder gone since the path was taken ends the chain.
            std::uint32_t attributes = kShellComboAttributes | SFGAO_VALIDATE;
            const IdList* one = item.get();
            e = parent->GetAttributesOf(1, &one, attributes);
            if (!e.ok()) {
                Fail(e);
                return;
            }
            ShellComboEntry entry;
            entry.parent = parent;
            entry.parentAbs = CopyOf(parentAbs.get());
            entry.rel = CopyOf(item.get());
            entry.level = depth;
            entry.attributes = attributes;
            entry.caption =
                ShellGetFriendlyNameFromIdList(parent.get(), item.get(), fnInFolder | fnForAddressBar);
            entry.selected = depth == pathCount_;
            fill_.entries.push_back(std::move(entry));
            if (depth == pathCount_) {
                fill_.selected = static_cast<int>(fill_.entries.size()) - 1;
                return;
            }
            ShellFolderPtr next;
            // A failed bind here is reported at the top of the next depth, which ends the chain
            // with the entries above it kept.
            e = parent->BindToObject(item.get(), next);
            parent = std::move(next);
            parentAbs.reset(ConcatIdLists(parentAbs.get(), item.get()));
        }
    }

    TFcIdListArray path_;
    int pathCount_ = 0;
    bool nonFs_;
    // canAdd_ refers to the caller's function, so the Filler must not outlive the call.
    // BuildShellComboEntries makes sure of this by using a temporary.
    const ShellComboCanAdd& canAdd_;
    IdListPtr computer_;
    ShellComboFill fill_;
};

}  // namespace

void SortPidls(std::vector<IdListPtr>& items, const std::function<int(const IdList*, const IdList*)>& compare)
{
    SortGuard guard;
    std::vector<int> order(items.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    // Sorting indices with stable_sort keeps items that compare equal in their given order, and a
    // negative result puts a before b.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return compare(items[static_cast<std::size_t>(a)].get(), items[static_cast<std::size_t>(b)].get())
            < 0;
    });
    Reorder(items, order);
}

void SortPidls(std::vector<IdListPtr>& items, const ShellFolder& folder)
{
    SortGuard guard;
    std::vector<const IdList*> lists;
    lists.reserve(items.size());
    for (const IdListPtr& item : items)
        lists.push_back(item.get());
    // Reorder needs SortOrder's result to name each index of lists exactly once.
    Reorder(items, folder.SortOrder(0, lists));
}

ShellComboFill BuildShellComboEntries(const IdList* selected, bool nonFilesystemAncestors,
                                      const ShellComboCanAdd& canAdd)
{
    return Filler(selected, nonFilesystemAncestors, canAdd).Run();
}

// depths holds the entries' levels in list order. Take depths 0,1,1,2,3,4,5 with selected 6 at
// depth 5. Going up 2 gives limit 3 and index 4. Going up 10 finds no depth at or below -5 and
// gives 0. Going up 0 finds selected itself and gives -1.
int ShellComboGoUpIndex(const std::vector<int>& depths, int selected, int levels)
{
    if (selected < 0 || selected >= static_cast<int>(depths.size()))
        return -1;
    const int limit = depths[static_cast<std::size_t>(selected)] - levels;
    int target = 0;
    for (int i = selected; i >= 0; --i) {
        if (depths[static_cast<std::size_t>(i)] <= limit) {
            target = i;
            break;
        }
    }
    return target == selected ? -1 : target;
}

}  // namespace tw::controls::shell
