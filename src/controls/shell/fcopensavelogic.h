#pragma once
// What the open and save window decides without drawing: the filter string
// split into types, the typed names split, made absolute and checked, the
// default extension, and the whole OK decision (stay open on a pattern or a
// folder, else accept the names or refuse with a message). The window answers
// through OpenSaveView; tests answer with recorded message boxes.
//
//   OpenSaveLogic logic(view);
//   logic.Options = osoFileMustExist | osoHideReadOnly;
//   if (logic.CloseQuery(nameBox->text())) accept();   // logic.Files() holds the names
//
// Paths use "/" only. "<", ">", "|" and NUL are refused in a typed name so
// that names stay usable on every workstation that shares a database folder.
// A typed name that exactly matches one item of the list wins over items that
// differ from it only in case, since those are different files here.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

namespace tw::controls::shell {

enum TFcOpenSaveOption : std::uint32_t {
    osoAllowMultiselect = 1u << 0,
    osoCreatePrompt = 1u << 1,
    osoExtensionDifferent = 1u << 2,
    osoFileMustExist = 1u << 3,
    osoHideReadOnly = 1u << 4,
    osoNoChangeDir = 1u << 5,
    osoNoDereferenceLinks = 1u << 6,
    osoNoReadOnlyReturn = 1u << 7,
    osoNoTestFileCreate = 1u << 8,
    osoNoValidate = 1u << 9,
    osoOverwritePrompt = 1u << 10,
    osoReadOnly = 1u << 11,
    osoPathMustExist = 1u << 12,
    osoShareAware = 1u << 13,
    osoShowHelp = 1u << 14,
    osoAllowTree = 1u << 15,
    osoShowTree = 1u << 16,
    osoShowHints = 1u << 17,
    osoHideFoldersInListWhenTreeVisible = 1u << 18,
    osoOleDrag = 1u << 19,
    osoOleDrop = 1u << 20,
    osoShowHidden = 1u << 21,
};
using TFcOpenSaveOptions = std::uint32_t;
constexpr TFcOpenSaveOptions kDefaultOpenSaveOptions =
    osoHideReadOnly | osoAllowTree | osoShowHints | osoOleDrag | osoOleDrop | osoShowHidden;

struct FileTypeEntry {
    QString Description;
    QString Mask;
};
// "description|mask|description|mask…"; a description without its mask is
// dropped.
std::vector<FileTypeEntry> SplitFilter(const QString& filter);

// The typed text as names: without a double quote the whole text is one
// name; with quotes, each quoted text is a name and so is text between them
// (spaces and tabs skipped). Names are trimmed on the right; empty ones go.
QStringList SplitInputNames(const QString& input);

// False when the text holds "<", ">", "|" or NUL.
bool IsValidFileName(const QString& input);

// A name made absolute against base: "/…" stands as it is; otherwise it is
// appended, a component made only of dots going up one level per dot beyond
// the first, never above "/". Empty for an empty name.
QString MakeAbsoluteName(const QString& name, const QString& base);

// The parts of the box's text: the folder part up to the last "/" (with it)
// and the name after it.
QString PathPart(const QString& text);
QString NamePart(const QString& text);
bool HasWildcard(const QString& text);

// ".ext" of a name's last component, empty when it has none.
QString ExtractExtension(const QString& name);
// The extension of a mask's first pattern: empty when it has none or when it
// is itself a pattern (".*" of "*.*").
QString MaskExtension(const QString& mask);

// The default extension step for one name. isRegistered tells whether the
// desktop knows an extension (".txt").
QString ApplyDefaultExt(const QString& name, const QString& mask, const QString& defaultExt,
                        const std::function<bool(const QString&)>& isRegistered, TFcOpenSaveOptions& options);
// The MIME database's answer.
bool IsRegisteredExtension(const QString& extension);

// The messages of the checks; %1 is the name.
namespace OpenSaveTexts {
QString InvalidName(const QString& input);
QString ReadOnlyFile(const QString& path);
QString ReplaceFile(const QString& path);
QString FileNotFound(const QString& path);
QString CreateFile(const QString& name);
QString MoreThanOneFile(const QString& name);
}  // namespace OpenSaveTexts

// What the OK decision asks of the window.
class OpenSaveView {
public:
    virtual ~OpenSaveView() = default;
    // The path of the folder the list shows (empty for a virtual one).
    virtual QString ListFolder() const = 0;
    // Moves the look-in box and list into a folder.
    virtual void MoveToFolder(const QString& path) = 0;
    virtual void SetNameText(const QString& text) = 0;
    virtual void SelectNameText() = 0;
    // The list's selected item's full path, empty when none.
    virtual QString SelectedItemPath() const = 0;
    // The list's items: their captions and full paths, in list order.
    virtual QStringList ItemCaptions() const = 0;
    virtual QString ItemPath(int index) const = 0;
    virtual void SelectAndFocusItem(int index) = 0;
    // The mask of the selected file type, empty when there is none.
    virtual QString SelectedMask() const = 0;
    virtual void ApplyUserFilter(const QString& pattern) = 0;
    // A warning with an OK button.
    virtual void Warn(const QString& text) = 0;
    // A question answered Yes (true) or No; confirmation false asks as a warning.
    virtual bool Ask(const QString& text, bool confirmation) = 0;
    virtual void ChangeCurrentDirectory(const QString& path) = 0;
};

class OpenSaveLogic {
public:
    explicit OpenSaveLogic(OpenSaveView& view) : view_(view) {}

    TFcOpenSaveOptions Options = kDefaultOpenSaveOptions;
    QString DefaultExt;
    // The name box holds what a selection in the list put there.
    bool ListSelection = false;
    std::function<bool(const QString&)> IsRegistered = IsRegisteredExtension;

    // The OK decision: true when the window may close (the names are in Files).
    bool CloseQuery(const QString& boxText);
    // True when every name was accepted; Files is empty after a failure.
    bool ParseInputstring(const QString& input);
    // Whether a full name passes the existence, read-only, overwrite and
    // create checks (asking and warning as they say).
    bool CheckFileName(const QString& path, const QString& name);

    const QStringList& Files() const { return files_; }
    void ClearFiles() { files_.clear(); }

private:
    // One name: the list's selection, the default extension, the caption
    // search. Empty when it was refused (the message shown).
    bool ResolveSingle(QString& absolute, const QString& base);

    OpenSaveView& view_;
    QStringList files_;
};

}  // namespace tw::controls::shell
