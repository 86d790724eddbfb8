#pragma once
// What the shell combo box lists, without the box: the Desktop, the
// Desktop's folders, the drives under Computer and the chain of folders down
// to the selected one, each with its depth.
//
//   ShellComboFill fill = BuildShellComboEntries(selected, true, {});
//   for (const ShellComboEntry& e : fill.entries) box->AddItem(e.caption, ..., e.level);
//   box->SetItemIndex(fill.selected);
//
// For /data/jobs/2024 on the root volume the entries read: Desktop (0), Home,
// Computer (1), "/" (2), data (3), jobs (4), 2024 (5), the other drives (2),
// Network and the desktop directory's folders (1). The Desktop's and each
// drive's folders come in the folder's own order (SortPidls); the chain is
// the path itself.

#include "controls/shell/fcidlist.h"
#include "controls/shell/fcshellnamespace.h"
#include "controls/shell/fcshelltypes.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace tw::controls::shell {

// Sorts one-item lists by compare (negative, 0, positive), keeping equal
// items in their order. A compare that sorts again from inside throws
// std::logic_error "Recursive call to SortPidls": the sort keeps one state
// for the thread.
void SortPidls(std::vector<IdListPtr>& items,
               const std::function<int(const IdList*, const IdList*)>& compare);
// By the folder's name order (column 0).
void SortPidls(std::vector<IdListPtr>& items, const ShellFolder& folder);

struct ShellComboEntry {
    ShellFolderPtr parent;  // the folder the entry lies in; null for the Desktop
    IdListPtr parentAbs;    // null for the Desktop and its children
    IdListPtr rel;          // null for the Desktop
    int level = 0;
    std::uint32_t attributes = 0;
    QString caption;
    bool selected = false;  // shown with the open-folder icon
};

struct ShellComboFill {
    std::vector<ShellComboEntry> entries;
    int selected = -1;  // -1 when the selected folder is not among the entries
    ShellError error;   // the first failure; the entries read before it stay
};

// May veto an entry of the Desktop or of Computer (not one of the chain).
using ShellComboCanAdd = std::function<bool(const ShellFolder* parent, const IdList* parentAbs,
                                            const IdList* rel, std::uint32_t attributes, int level)>;

// The attributes asked of every entry.
constexpr std::uint32_t kShellComboAttributes = SFGAO_HASSUBFOLDER | SFGAO_FILESYSTEM | SFGAO_FOLDER
    | SFGAO_FILESYSANCESTOR | SFGAO_HIDDEN | SFGAO_SHARE | SFGAO_LINK;

// selected is an absolute list (null or empty: the Desktop). Without
// nonFilesystemAncestors, folders of the Desktop and Computer that are
// neither file-system items nor hold any are left out.
ShellComboFill BuildShellComboEntries(const IdList* selected, bool nonFilesystemAncestors,
                                      const ShellComboCanAdd& canAdd);

// The entry that going up levels from the entry at selected reaches: the
// nearest at or above it whose depth is at most its depth minus levels, the
// first entry (the Desktop) at the latest. -1 when that is the selected entry
// itself or nothing is selected.
int ShellComboGoUpIndex(const std::vector<int>& depths, int selected, int levels);

}  // namespace tw::controls::shell
