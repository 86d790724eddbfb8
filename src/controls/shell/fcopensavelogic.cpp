/*
 * Turns what was typed into the open/save box into a list of absolute file names, checking them
 * against the dialog's options and asking the view to warn, ask or change folders where needed.
 * CloseQuery is the entry: a name with a wildcard becomes the list's filter, and any other text
 * goes to ParseInputstring. That function splits the text into names, makes each one absolute
 * against the list's folder, follows links, lets ResolveSingle match a lone name against the list,
 * and vets each name with CheckFileName. files_ is the shared result; it is cleared at every start
 * and on every refusal.
 */
#include "controls/shell/fcopensavelogic.h"

#include "controls/shell/fcshellutils.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>

namespace tw::controls::shell {

namespace {

QString FolderOf(const QString& absolute)
{
    const int slash = absolute.lastIndexOf(QLatin1Char('/'));
    // "/a" gives "/" and "/a/b" gives "/a".
    return slash <= 0 ? QStringLiteral("/") : absolute.left(slash);
}

QString FolderWithSlash(const QString& folder)
{
    // Appending the slash lets "/a" and "/a/" compare equal, and keeps "/" as it is.
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

bool IsReadOnly(const QFileInfo& info)
{
    // Write bits rather than access(): a file without any write bit is read-only
    // for the purpose of saving over it, even for a user who could.
    const QFile::Permissions write = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    return !(info.permissions() & write) || !info.isWritable();
}

}  // namespace

// The parts alternate between description and pattern: "Text|*.txt|All|*" gives two entries. A
// trailing description without a pattern is dropped.
std::vector<FileTypeEntry> SplitFilter(const QString& filter)
{
    std::vector<FileTypeEntry> entries;
    if (filter.isEmpty())
        return entries;
    const QStringList parts = filter.split(QLatin1Char('|'));
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        entries.push_back({parts[i], parts[i + 1]});
    return entries;
}

// Without a quote, the whole input is one name, spaces included. With quotes, each quoted part is
// a name, and so is each unquoted run between them: "\"a b.txt\" c.txt" gives "a b.txt" and
// "c.txt". Each name goes through TrimRightDB and is kept only when something remains.
QStringList SplitInputNames(const QString& input)
{
    QStringList names;
    auto add = [&names](const QString& name) {
        const QString trimmed = TrimRightDB(name);
        if (!trimmed.isEmpty())
            names << trimmed;
    };
    if (!input.contains(QLatin1Char('"'))) {
        add(input);
        return names;
    }
    const qsizetype n = input.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = input[i];
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
            ++i;
            continue;
        }
        if (c == QLatin1Char('"')) {
            qsizetype close = input.indexOf(QLatin1Char('"'), i + 1);
            // An unclosed quote takes the rest of the input as its name.
            if (close < 0)
                close = n;
            add(input.mid(i + 1, close - i - 1));
            i = close + 1;
        } else {
            qsizetype next = input.indexOf(QLatin1Char('"'), i);
            if (next < 0)
                next = n;
            add(input.mid(i, next - i));
            // i is left on the quote, so the next round reads the quoted name that starts there.
            i = next;
        }
    }
    return names;
}

bool IsValidFileName(const QString& input)
{
    for (const QChar c : input)
        if (c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('|') || c.unicode() == 0)
            return false;
    return true;
}

// Resolves "." and ".." as text, without reading the file system; a run of n dots climbs n − 1
// levels. With base "/a": "x/../y" gives "/a/y", and "..." under base "/a/b/c" gives "/a".
// Climbing stops at the root, so "/../a" gives "/a".
QString MakeAbsoluteName(const QString& name, const QString& base)
{
    if (name.isEmpty())
        return {};
    QStringList parts;
    if (!name.startsWith(QLatin1Char('/')))
        parts = (base.isEmpty() ? QDir::currentPath() : base).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& component : name.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        bool dots = true;
        for (const QChar c : component)
            dots = dots && c == QLatin1Char('.');
        if (!dots) {
            parts << component;
            continue;
        }
        for (qsizetype up = component.size() - 1; up > 0 && !parts.isEmpty(); --up)
            parts.removeLast();
    }
    return QLatin1Char('/') + parts.join(QLatin1Char('/'));
}

QString PathPart(const QString& text)
{
    // The slash is kept in the path part: "/a/b.txt" gives "/a/" here and "b.txt" from NamePart.
    // Text without a slash gives "" here and the whole text there.
    return text.left(text.lastIndexOf(QLatin1Char('/')) + 1);
}

QString NamePart(const QString& text)
{
    return text.mid(text.lastIndexOf(QLatin1Char('/')) + 1);
}

bool HasWildcard(const QString& text)
{
    return text.contains(QLatin1Char('*')) || text.contains(QLatin1Char('?'));
}

QString ExtractExtension(const QString& name)
{
    const QString last = NamePart(name);
    const qsizetype dot = last.lastIndexOf(QLatin1Char('.'));
    // A leading dot marks a hidden file here, not an extension.
    return dot <= 0 ? QString() : last.mid(dot);
}

QString MaskExtension(const QString& mask)
{
    // Only the first pattern counts: "*.txt;*.md" gives ".txt", while "*.*" gives ".*", which the
    // wildcard test turns into "".
    const QStringList patterns = mask.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (patterns.isEmpty())
        return {};
    const QString extension = ExtractExtension(patterns.front().trimmed());
    return HasWildcard(extension) ? QString() : extension;
}

// With mask "*.txt" and default "txt", "notes" and "notes." both become "notes.txt" and the flag
// is cleared. With no usable mask extension, "notes" becomes "notes.txt" from the default. A typed
// extension that isRegistered accepts is kept and sets the flag.
QString ApplyDefaultExt(const QString& name, const QString& mask, const QString& defaultExt,
                        const std::function<bool(const QString&)>& isRegistered, TFcOpenSaveOptions& options)
{
    if (defaultExt.isEmpty())
        return name;
    const QString typed = ExtractExtension(name);
    // size() > 1 ignores a bare trailing "."; an empty isRegistered is skipped rather than called.
    if (typed.size() > 1 && isRegistered && isRegistered(typed)) {
        options |= osoExtensionDifferent;
        return name;
    }
    const QString maskExt = MaskExtension(mask);
    if (!maskExt.isEmpty()) {
        // A typed extension equal to the mask's, ignoring case, keeps the name and leaves the flag
        // as it was.
        if (typed.compare(maskExt, Qt::CaseInsensitive) == 0)
            return name;
        const QString withExt = (name.endsWith(QLatin1Char('.')) ? name.chopped(1) : name) + maskExt;
        const QString plainDefault =
            defaultExt.startsWith(QLatin1Char('.')) ? defaultExt : QLatin1Char('.') + defaultExt;
        if (maskExt.compare(plainDefault, Qt::CaseInsensitive) == 0)
            options &= ~osoExtensionDifferent;
        else
            options |= osoExtensionDifferent;
        return withExt;
    }
    // No usable extension in the mask (none, or a pattern such as ".*"): the
    // default extension, never the mask's wildcard.
    QString result = name;
    if (!result.endsWith(QLatin1Char('.')))
        result += QLatin1Char('.');
    result += defaultExt.startsWith(QLatin1Char('.')) ? defaultExt.mid(1) : defaultExt;
    options &= ~osoExtensionDifferent;
    return result;
}

bool IsRegisteredExtension(const QString& extension)
{
    // Rejects "" and "." before the MIME database is asked; ".txt" is looked up as the file name
    // "x.txt".
    if (extension.size() < 2)
        return false;
    static const QMimeDatabase db;
    const QList<QMimeType> types = db.mimeTypesForFileName(QStringLiteral("x") + extension);
    return !types.isEmpty();
}

namespace OpenSaveTexts {
QString InvalidName(const QString& input)
{
    return QStringLiteral("%1\nThe above file name is invalid.").arg(input);
}
QString ReadOnlyFile(const QString& path)
{
    return QStringLiteral(
               "%1\nThis file exists with Read Only attributes.\nPlease use a different file name.")
        .arg(path);
}
QString ReplaceFile(const QString& path)
{
    return QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(path);
}
QString FileNotFound(const QString& path)
{
    return QStringLiteral("%1\nFile not found.\nPlease verify the correct file name was given.").arg(path);
}
QString CreateFile(const QString& name)
{
    return QStringLiteral("%1\nThis file does not exist.\n\nCreate the file?").arg(name);
}
QString MoreThanOneFile(const QString& name)
{
    return QStringLiteral("More than one file has the name '%1'.\n\nChoose one from the list of files.")
        .arg(name);
}
}  // namespace OpenSaveTexts

bool OpenSaveLogic::CloseQuery(const QString& boxText)
{
    const QString name = NamePart(boxText);
    // A path before the wildcard is parsed first, which moves the list to that folder and returns
    // false; the name is then applied as the list's filter, and the dialog stays open.
    if (HasWildcard(name)) {
        const QString path = PathPart(boxText);
        if (!path.isEmpty())
            ParseInputstring(path);
        files_.clear();
        view_.ApplyUserFilter(name);
        view_.SetNameText(name);
        view_.SelectNameText();
        return false;
    }
    if (!ParseInputstring(boxText))
        return false;
    // Unless osoNoChangeDir is set, the view is told to make the list's folder the current
    // directory before the dialog closes.
    if (!(Options & osoNoChangeDir)) {
        const QString folder = view_.ListFolder();
        if (!folder.isEmpty())
            view_.ChangeCurrentDirectory(folder);
    }
    return true;
}

bool OpenSaveLogic::ParseInputstring(const QString& input)
{
    files_.clear();
    const QStringList names = SplitInputNames(input);
    const QString base = view_.ListFolder();
    for (const QString& name : names) {
        if (!(Options & osoNoValidate) && !IsValidFileName(input)) {
            view_.Warn(OpenSaveTexts::InvalidName(input));
            files_.clear();
            return false;
        }
        QString absolute = MakeAbsoluteName(name, base);
        if (absolute.isEmpty())
            continue;
        // A typed folder opens that folder in the list instead of returning a file, so the dialog
        // stays open.
        if (QFileInfo(absolute).isDir()) {
            view_.MoveToFolder(absolute);
            view_.SelectNameText();
            files_.clear();
            return false;
        }
        if (!(Options & osoNoDereferenceLinks)) {
            const QFileInfo info(absolute);
            // Symlinks and .desktop files are replaced by their target; when resolution fails or
            // the target is empty, the link's own path is kept.
            if (info.isSymLink() || absolute.endsWith(QStringLiteral(".desktop"), Qt::CaseInsensitive)) {
                TLinkData link;
                if (Succeeded(ResolveShortcut(absolute, link, false)) && !link.PathName.isEmpty())
                    absolute = link.PathName;
            }
        }
        // Only a lone name gets the list selection, the default extension and caption matching;
        // with several names, each is only checked as given.
        if (names.size() == 1 && !ResolveSingle(absolute, base)) {
            files_.clear();
            return false;
        }
        // The first refused name discards every name gathered before it.
        if (!CheckFileName(absolute, NamePart(absolute))) {
            files_.clear();
            return false;
        }
        files_ << absolute;
    }
    // Nothing typed keeps the window open rather than closing it with no file.
    return !files_.isEmpty();
}

bool OpenSaveLogic::ResolveSingle(QString& absolute, const QString& base)
{
    // With ListSelection set, a selected list item takes precedence over the typed text.
    if (ListSelection) {
        const QString selected = view_.SelectedItemPath();
        if (!selected.isEmpty()) {
            absolute = selected;
            return true;
        }
    }
    absolute = ApplyDefaultExt(absolute, view_.SelectedMask(), DefaultExt, IsRegistered, Options);
    const QString folder = FolderOf(absolute);
    // The list moves to the name's folder only when that folder differs from the base and exists.
    if (FolderWithSlash(folder) != FolderWithSlash(base) && QFileInfo(folder).isDir())
        view_.MoveToFolder(folder);
    // Only the list of the name's own folder can say which file was meant.
    if (FolderWithSlash(view_.ListFolder()) != FolderWithSlash(folder))
        return true;
    const QString name = NamePart(absolute);
    const QStringList captions = view_.ItemCaptions();
    std::vector<int> matches;
    int exact = -1;
    for (int i = 0; i < captions.size(); ++i) {
        if (captions[i].compare(name, Qt::CaseInsensitive) != 0)
            continue;
        matches.push_back(i);
        if (captions[i] == name && exact < 0)
            exact = i;
    }
    // An exact-case caption wins. If there is none, a single match ignoring case is taken. Several
    // matches, as with captions "Notes.txt" and "notes.TXT" for "notes.txt", give a warning and a
    // refusal. With no match, the typed path stands.
    if (exact >= 0) {
        absolute = view_.ItemPath(exact);
    } else if (matches.size() > 1) {
        view_.Warn(OpenSaveTexts::MoreThanOneFile(name));
        view_.SelectAndFocusItem(matches[1]);
        return false;
    } else if (matches.size() == 1) {
        absolute = view_.ItemPath(matches.front());
    }
    return true;
}

// For an existing file, the read-only refusal comes before the overwrite prompt, so with
// osoNoReadOnlyReturn set a read-only file is never offered for replacement. For a missing file,
// osoFileMustExist takes precedence over osoCreatePrompt.
bool OpenSaveLogic::CheckFileName(const QString& path, const QString& name)
{
    const QFileInfo info(path);
    if (info.exists()) {
        if ((Options & osoNoReadOnlyReturn) && IsReadOnly(info)) {
            view_.Warn(OpenSaveTexts::ReadOnlyFile(path));
            return false;
        }
        if (Options & osoOverwritePrompt)
            return view_.Ask(OpenSaveTexts::ReplaceFile(path), false);
        return true;
    }
    if (Options & osoFileMustExist) {
        view_.Warn(OpenSaveTexts::FileNotFound(path));
        return false;
    }
    if (Options & osoCreatePrompt)
        return view_.Ask(OpenSaveTexts::CreateFile(name), true);
    return true;
}

}  // namespace tw::controls::shell
