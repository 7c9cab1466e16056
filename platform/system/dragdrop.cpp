// Files dropped from the desktop: which windows take them, and the HDROP a drop posts.
#include "platform/system/shellapi.h"
#include "platform/windows/internal.h"
#include "platform/windows/qtinterop.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <list>
#include <map>

using namespace platform_internal;

struct DropFiles {
    std::vector<std::string> paths;
};

namespace {

struct DropState {
    std::map<HWND, std::string> accepting;   // window -> the one extension taken ("" any files)
    std::list<DropFiles> drops;              // handed out, not yet finished
    bool filtering = false;
};

DropState& dropState()
{
    static DropState s;
    return s;
}

std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The window taking files whose top-level widget holds widget (its menu bar included).
HWND acceptingWindowOf(const QWidget* widget)
{
    const QWidget* top = widget ? widget->window() : nullptr;
    for (const auto& [hwnd, extension] : dropState().accepting)
        if (top && isLive(hwnd) && outer(hwnd) == top)
            return hwnd;
    return nullptr;
}

// The window a drag over widget would drop on, with the paths it carries; nullptr when that
// window takes no such drop.
HWND dropTarget(const QWidget* widget, const QMimeData* data, std::vector<std::string>& paths)
{
    HWND top = acceptingWindowOf(widget);
    if (!top || !data || !IsWindowEnabled(top))
        return nullptr;
    auto found = dropState().accepting.find(top);
    if (!data->hasUrls())
        return nullptr;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile())
            return nullptr;
        paths.push_back(url.toLocalFile().toStdString());
    }
    if (paths.empty())
        return nullptr;
    if (!found->second.empty()) {
        const std::string ending = "." + lower(found->second);
        const std::string name = lower(paths.front());
        if (paths.size() != 1 || name.size() <= ending.size()
            || name.compare(name.size() - ending.size(), ending.size(), ending) != 0)
            return nullptr;
    }
    return top;
}

// Sees every drag over the program's windows before their controls do: a window that takes
// files decides for all its controls (an edit would otherwise take a dropped file's name as
// text).
class DropFilter : public QObject {
protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
            return false;
        auto* widget = qobject_cast<QWidget*>(object);
        if (!acceptingWindowOf(widget))
            return false;
        auto* drop = static_cast<QDropEvent*>(event);
        std::vector<std::string> paths;
        HWND target = dropTarget(widget, drop->mimeData(), paths);
        if (!target) {
            drop->ignore();
            return true;
        }
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        if (type == QEvent::Drop) {
            PostMessage(target, WM_DROPFILES, reinterpret_cast<WPARAM>(makeDropForTesting(paths)), 0);
            if (QWidget* frame = outer(target))
                frame->activateWindow();
        }
        return true;
    }
};

} // namespace

void DragAcceptFiles(HWND hwnd, BOOL accept, const std::string& extension)
{
    if (!isLive(hwnd))
        return;
    DropState& s = dropState();
    if (!s.filtering) {
        s.filtering = true;
        qApp->installEventFilter(new DropFilter);
    }
    if (accept)
        s.accepting[hwnd] = extension;
    else
        s.accepting.erase(hwnd);
    if (QWidget* frame = outer(hwnd))
        frame->setAcceptDrops(accept != FALSE);
}

UINT DragQueryFile(HDROP drop, UINT index, char* buffer, UINT size)
{
    if (!drop)
        return 0;
    if (index == 0xFFFFFFFFu)
        return static_cast<UINT>(drop->paths.size());
    if (index >= drop->paths.size())
        return 0;
    const std::string& path = drop->paths[index];
    if (!buffer || size == 0)
        return static_cast<UINT>(path.size());
    return static_cast<UINT>(copyTruncated(path, buffer, static_cast<int>(size)).size());
}

std::string dragQueryFile(HDROP drop, UINT index)
{
    return drop && index < drop->paths.size() ? drop->paths[index] : std::string();
}

void DragFinish(HDROP drop)
{
    auto& drops = dropState().drops;
    drops.remove_if([drop](const DropFiles& d) { return &d == drop; });
}

HDROP makeDropForTesting(const std::vector<std::string>& paths)
{
    auto& drops = dropState().drops;
    drops.push_back(DropFiles{paths});
    return &drops.back();
}
