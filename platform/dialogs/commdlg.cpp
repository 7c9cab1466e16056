// The common file dialogs on Qt's widget-based QFileDialog. The layer checks the choice itself
// (file and folder existence, the overwrite question) so that every question is one of the
// layer's message boxes, and runs the queue while the dialog is up.
#include "platform/dialogs/commdlg.h"

#include "platform/windows/internal.h"
#include "platform/dialogs/messagebox.h"
#include "platform/system/system.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QTreeView>
#include <QFileInfo>
#include <QKeyEvent>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <cstring>
#include <utility>

using namespace platform_internal;

namespace {

struct CommonDialogState {
    DWORD lastError = 0;
    std::optional<DWORD> failure;
    FileDialogAnswerer answerer;
    std::vector<FileDialogRecord> log;
};

CommonDialogState& common()
{
    static CommonDialogState s;
    return s;
}

std::vector<std::pair<std::string, std::string>> filterPairs(const char* filter)
{
    std::vector<std::pair<std::string, std::string>> pairs;
    if (!filter)
        return pairs;
    // The list ends at an empty description; a description without its pattern is dropped.
    while (*filter) {
        std::string description(filter);
        filter += description.size() + 1;
        if (!*filter)
            break;
        std::string pattern(filter);
        filter += pattern.size() + 1;
        pairs.emplace_back(std::move(description), std::move(pattern));
    }
    return pairs;
}

// Qt reads the patterns from the last parentheses of a filter's text; ';' separates several.
// A description that names its patterns already ("Norvale Sumwise (*.NSB)" for *.nsb) gets
// them in the form that matches instead of a second pair of parentheses.
QString qtFilter(const std::pair<std::string, std::string>& pair)
{
    QString patterns = QString::fromStdString(pair.second);
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    QString description = QString::fromStdString(pair.first).trimmed();
    const QString named = QStringLiteral("(") + patterns + QLatin1Char(')');
    if (description.endsWith(named, Qt::CaseInsensitive))
        description.chop(named.size());
    return description.trimmed() + QStringLiteral(" ") + named;
}

std::string lower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

class FileDialog final : public QFileDialog {
public:
    FileDialog(HWND owner, DWORD flags, bool save) : owner_(owner), flags_(flags), save_(save) {}

    const std::string& chosen() const { return chosen_; }
    // The desktop's dialog closed on a choice the layer refused: it is shown again.
    bool takeRetry() { return std::exchange(retry_, false); }
    // Whether the desktop's own dialog shows (Qt builds no widgets of its own then).
    bool native() const { return !testOption(QFileDialog::DontUseNativeDialog) && !findChild<QWidget*>(); }

protected:
    // Qt's own dialog is shown in a window of the program's: a dialog the user may resize but
    // not minimize or maximize. (The show event comes before the window is mapped.)
    void showEvent(QShowEvent* event) override
    {
        if (!native())
            askForDialogFunctions(this, true, true, true);
        QFileDialog::showEvent(event);
    }

    void accept() override
    {
        const QStringList files = selectedFiles();
        if (files.isEmpty())
            return again();
        const QFileInfo info(files.first());
        if (info.isDir()) {
            if (native())
                return again();
            QFileDialog::accept();   // opens the folder
            return;
        }
        const std::string path = QDir::cleanPath(info.absoluteFilePath()).toStdString();
        const std::string title = windowTitle().toStdString();
        if ((flags_ & OFN_PATHMUSTEXIST) && !info.absoluteDir().exists()) {
            ask(path + "\nPath does not exist.\nCheck the path and try again.", title,
                MB_OK | MB_ICONEXCLAMATION);
            return again();
        }
        if ((flags_ & OFN_FILEMUSTEXIST) && !info.exists()) {
            ask(info.fileName().toStdString() +
                    "\nFile not found.\nCheck the file name and try again.",
                title, MB_OK | MB_ICONEXCLAMATION);
            return again();
        }
        if (save_ && (flags_ & OFN_OVERWRITEPROMPT) && info.exists() &&
            ask(path + " already exists.\nDo you want to replace it?", title,
                MB_YESNO | MB_ICONEXCLAMATION) != IDYES)
            return again();
        chosen_ = path;
        QDialog::accept();
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_F1 && helpKey())
            return;
        QFileDialog::keyPressEvent(event);
    }

private:
    // Qt's own dialog stays up for another choice; the desktop's has closed already, so it ends
    // here and is shown again.
    void again()
    {
        if (!native())
            return;
        retry_ = true;
        QDialog::reject();
    }

    int ask(const std::string& text, const std::string& caption, UINT style)
    {
        return MessageBox(isLive(owner_) ? owner_ : nullptr, text.c_str(), caption.c_str(), style);
    }

    // F1 goes to the message filter hook as a dialog's key, addressed to the owner.
    bool helpKey()
    {
        MSG msg;
        msg.hwnd = isLive(owner_) ? owner_ : nullptr;
        msg.message = WM_KEYDOWN;
        msg.wParam = VK_F1;
        return callHook(MSGF_DIALOGBOX, &msg) != 0;
    }

    HWND owner_;
    DWORD flags_;
    bool save_;
    std::string chosen_;
    bool retry_ = false;
};

// F1 reaches the dialog's own key handler from whichever of its widgets has the focus: the
// list and the name field keep other keys to themselves but not F1, so one filter suffices.
class HelpKeyFilter final : public QObject {
public:
    explicit HelpKeyFilter(QWidget* dialog) : dialog_(dialog) {}

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress ||
            static_cast<QKeyEvent*>(event)->key() != Qt::Key_F1)
            return false;
        auto* widget = qobject_cast<QWidget*>(object);
        if (!widget || widget == dialog_ || widget->window() != dialog_)
            return false;
        QKeyEvent copy(QEvent::KeyPress, Qt::Key_F1, static_cast<QKeyEvent*>(event)->modifiers());
        QCoreApplication::sendEvent(dialog_, &copy);
        return true;
    }

private:
    QWidget* dialog_;
};

FileDialogRecord describe(const OPENFILENAME& ofn, bool save)
{
    FileDialogRecord record;
    record.owner = ofn.hwndOwner;
    record.save = save;
    record.title = ofn.lpstrTitle ? ofn.lpstrTitle : (save ? "Save As" : "Open");
    record.filters = filterPairs(ofn.lpstrFilter);
    const int index = static_cast<int>(ofn.nFilterIndex);
    record.filterIndex = index >= 1 && index <= static_cast<int>(record.filters.size()) ? index - 1 : 0;
    record.initialDir = ofn.lpstrInitialDir && *ofn.lpstrInitialDir ? ofn.lpstrInitialDir
                                                                    : currentDirectory();
    record.flags = ofn.Flags;
    record.defaultExtension = ofn.lpstrDefExt ? lower(ofn.lpstrDefExt) : std::string();
    return record;
}

void setUp(FileDialog& dialog, const FileDialogRecord& record, const OPENFILENAME& ofn)
{
    // The desktop's own dialog (through the portal under Flatpak or Snap) where Qt's platform
    // theme offers one, with its bookmarks and recent files; Qt's widget dialog otherwise, and
    // whenever a test answers the dialogs.
    dialog.setOption(QFileDialog::DontUseNativeDialog, static_cast<bool>(common().answerer));
    dialog.setOption(QFileDialog::DontConfirmOverwrite);   // asked by the dialog's accept
    dialog.setWindowTitle(QString::fromStdString(record.title));
    dialog.setAcceptMode(record.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    QStringList filters;
    for (const auto& pair : record.filters)
        filters << qtFilter(pair);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        dialog.selectNameFilter(filters[record.filterIndex]);
    }
    dialog.setDirectory(QString::fromStdString(record.initialDir));
    if (!record.defaultExtension.empty())
        dialog.setDefaultSuffix(QString::fromStdString(record.defaultExtension));
    if (ofn.lpstrFile && *ofn.lpstrFile)
        dialog.selectFile(QString::fromStdString(ofn.lpstrFile));
    HWND ownerTop = isLive(ofn.hwndOwner) ? topLevelOf(ofn.hwndOwner) : nullptr;
    QWidget* ownerWidget = ownerTop && ownerTop->widget ? ownerTop->widget->window() : nullptr;
    // Name, size, type and date each get the width their texts need.
    if (auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = details->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(QHeaderView::ResizeToContents);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
    }
    if (ownerWidget) {
        // Centred over the owner, as the layer places its own dialogs, and kept on its screen.
        dialog.adjustSize();
        const QRect area = ownerWidget->screen()->availableGeometry();
        QRect place(QPoint(0, 0), dialog.size());
        place.moveCenter(ownerWidget->frameGeometry().center());
        place.moveLeft(std::clamp(place.left(), area.left(), std::max(area.left(), area.right() + 1 - place.width())));
        place.moveTop(std::clamp(place.top(), area.top(), std::max(area.top(), area.bottom() + 1 - place.height())));
        dialog.move(place.topLeft());
    }
    if (ownerWidget && ownerWidget->windowHandle()) {
        dialog.winId();
        dialog.windowHandle()->setTransientParent(ownerWidget->windowHandle());
    }
}

// Copies the chosen path into the record's buffers; false when it does not fit.
bool fillChoice(OPENFILENAME& ofn, const std::string& path)
{
    if (path.size() + 1 > ofn.nMaxFile)
        return false;
    std::memcpy(ofn.lpstrFile, path.c_str(), path.size() + 1);
    const size_t slash = path.find_last_of('/');
    const size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
    const std::string name = path.substr(nameAt);
    ofn.nFileOffset = static_cast<UINT>(nameAt);
    const size_t dot = name.find_last_of('.');
    ofn.nFileExtension = dot == std::string::npos ? 0 : static_cast<UINT>(nameAt + dot + 1);
    if (ofn.lpstrFileTitle && ofn.nMaxFileTitle > 0) {
        if (name.size() + 1 > ofn.nMaxFileTitle)
            return false;
        std::memcpy(ofn.lpstrFileTitle, name.c_str(), name.size() + 1);
    }
    return true;
}

BOOL runFileDialog(OPENFILENAME* ofn, bool save)
{
    CommonDialogState& s = common();
    s.lastError = 0;
    if (!ofn || ofn->lStructSize != sizeof(OPENFILENAME)) {
        s.lastError = CDERR_STRUCTSIZE;
        return FALSE;
    }
    if (s.failure) {
        s.lastError = *s.failure;
        s.failure.reset();
        return FALSE;
    }
    if (!ofn->lpstrFile || ofn->nMaxFile == 0) {
        s.lastError = FNERR_BUFFERTOOSMALL;
        return FALSE;
    }

    FileDialogRecord record = describe(*ofn, save);
    FileDialog dialog(ofn->hwndOwner, ofn->Flags, save);
    setUp(dialog, record, *ofn);
    HelpKeyFilter helpKeys(&dialog);
    qApp->installEventFilter(&helpKeys);

    HWND ownerTop = isLive(ofn->hwndOwner) ? topLevelOf(ofn->hwndOwner) : nullptr;
    const bool reenable = ownerTop && IsWindowEnabled(ownerTop);
    if (reenable)
        EnableWindow(ownerTop, FALSE);
    bool finished = false;
    QObject::connect(&dialog, &QDialog::finished, [&finished] {
        finished = true;
        PostMessage(nullptr, WM_NULL, 0, 0);   // wakes the loop below
    });
    s.log.push_back(record);
    const size_t logIndex = s.log.size() - 1;
    bool quitting = false;
    do {
        finished = false;
        dialog.show();
        dialog.activateWindow();
        if (s.answerer) {
            FileDialogRecord shown = record;
            shown.dialog = &dialog;
            s.answerer(shown);
        }
        MSG msg;
        while (!finished) {
            if (!GetMessage(&msg, nullptr, 0, 0)) {
                PostQuitMessage(static_cast<int>(msg.wParam));   // the outer loop ends too
                quitting = true;
                dialog.reject();
                break;
            }
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    } while (dialog.takeRetry() && !quitting);
    qApp->removeEventFilter(&helpKeys);
    dialog.hide();
    if (reenable && isLive(ownerTop)) {
        EnableWindow(ownerTop, TRUE);
        SetActiveWindow(ownerTop);
    }

    if (dialog.result() != QDialog::Accepted || dialog.chosen().empty())
        return FALSE;
    if (!fillChoice(*ofn, dialog.chosen())) {
        s.lastError = FNERR_BUFFERTOOSMALL;
        return FALSE;
    }
    if (logIndex < s.log.size())
        s.log[logIndex].chosen = dialog.chosen();
    return TRUE;
}

}  // namespace

BOOL GetOpenFileName(OPENFILENAME* ofn) { return runFileDialog(ofn, false); }

BOOL GetSaveFileName(OPENFILENAME* ofn) { return runFileDialog(ofn, true); }

DWORD CommDlgExtendedError() { return common().lastError; }

void setCommonDialogError(DWORD error) { common().lastError = error; }

void setFileDialogAnswerer(FileDialogAnswerer answerer) { common().answerer = std::move(answerer); }

const std::vector<FileDialogRecord>& fileDialogLog() { return common().log; }

void clearFileDialogLog() { common().log.clear(); }

void setFileDialogFailureForTesting(std::optional<DWORD> reason) { common().failure = reason; }
