// A private CUPS scheduler for the printing tests: its own configuration, spool, state and logs
// in a scratch folder, listening on a Unix socket there, with Debian's cups-pdf backend as the
// queue "nspdf" on A4 paper (set as the default; its PostScript is made with pdftocairo, so
// the text stays readable in the PDF that comes out). The machine's own CUPS is not touched:
// this process talks to the private scheduler only (CUPS_SERVER and libcups' server point at
// its socket).
//
// cups-pdf writes each job's PDF into the job owner's ~/PDF (its configuration,
// /etc/cups/cups-pdf.conf, is the machine's); a job's file ends in "job_<id>.pdf", which is how
// pdfOfJob finds it, and it is removed once read. The job numbers of each scheduler start from
// a number of its own (its process and its turn), as the folder is shared.
//
// A machine where cupsd cannot start makes start() fail with the reason; the tests then fail,
// they do not pass silently.
#pragma once

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <cups/cups.h>
#include <gtest/gtest.h>

#include <pwd.h>
#include <signal.h>
#include <unistd.h>

#include <string>

class PrivateCups {
public:
    static constexpr const char* QUEUE = "nspdf";

    ~PrivateCups() { stop(); }

    // Starts the scheduler with the queue QUEUE as the default; "" or the reason it failed.
    std::string start()
    {
        if (!folder_.isValid())
            return "no scratch folder";
        QDir root(folder_.path());
        for (const char* sub : {"conf", "spool", "cache", "state", "log"})
            root.mkpath(QString::fromLatin1(sub));
        for (const char* sub : {"spool", "cache", "state", "log"})
            QFile::setPermissions(root.filePath(QString::fromLatin1(sub)),
                                  QFileDevice::Permissions(0x7777));
        QFile::setPermissions(folder_.path(), QFileDevice::Permissions(0x7755));
        socket_ = root.filePath(QStringLiteral("cups.sock")).toStdString();
        const std::string dir = folder_.path().toStdString();
        // Every scheduler numbers its jobs from a start of its own, so two test programs
        // printing at once never both make a "job_1.pdf" in the ~/PDF they share.
        static int started = 0;
        writeFile(root.filePath(QStringLiteral("cache/job.cache")),
                  "NextJobId " + std::to_string((getpid() % 100000) * 10000 + ++started * 100 + 1) + "\n");
        writeFile(root.filePath(QStringLiteral("conf/cupsd.conf")),
                  "Listen " + socket_ + "\nLogLevel info\nWebInterface No\nBrowsing No\n"
                  "DefaultAuthType None\n<Location />\n  Order allow,deny\n  Allow all\n"
                  "</Location>\n<Location /admin>\n  Order allow,deny\n  Allow all\n</Location>\n");
        std::string files = "ServerRoot " + dir + "/conf\nRequestRoot " + dir + "/spool\nCacheDir "
            + dir + "/cache\nStateDir " + dir + "/state\nTempDir " + dir + "/spool\nAccessLog "
            + dir + "/log/access_log\nErrorLog " + dir + "/log/error_log\nPageLog " + dir
            + "/log/page_log\nPrintcap " + dir + "/printcap\n";
        if (geteuid() == 0)
            files += "User lp\nGroup lp\n";   // cupsd refuses to run jobs as root
        writeFile(root.filePath(QStringLiteral("conf/cups-files.conf")), files);

        qputenv("CUPS_SERVER", QByteArray::fromStdString(socket_));
        qunsetenv("PRINTER");
        qunsetenv("LPDEST");
        cupsSetServer(socket_.c_str());

        cupsd_.setProcessChannelMode(QProcess::MergedChannels);
        cupsd_.start(QStringLiteral("cupsd"),
                     {QStringLiteral("-f"), QStringLiteral("-c"),
                      root.filePath(QStringLiteral("conf/cupsd.conf")), QStringLiteral("-s"),
                      root.filePath(QStringLiteral("conf/cups-files.conf"))});
        if (!cupsd_.waitForStarted(5000))
            return "cupsd could not be started (is the package cups installed?): "
                + cupsd_.errorString().toStdString();
        QElapsedTimer waited;
        waited.start();
        while (!run("lpstat", {"-r"}).contains("is running")) {
            if (cupsd_.state() != QProcess::Running || waited.elapsed() > 10000)
                return "cupsd did not come up: " + cupsd_.readAll().toStdString() + errorLog();
            QThread::msleep(50);
        }
        std::string added = addQueue(QUEUE, "A4");
        if (!added.empty())
            return added;
        if (!lpadmin({"-d", QUEUE}))
            return "lpadmin could not make the queue the default";
        return {};
    }

    // Stops the scheduler where it is (SIGSTOP): it keeps its socket but answers nothing,
    // as a hung print service does, until resume().
    void pause()
    {
        if (cupsd_.state() == QProcess::Running)
            ::kill(static_cast<pid_t>(cupsd_.processId()), SIGSTOP);
    }
    void resume()
    {
        if (cupsd_.state() == QProcess::Running)
            ::kill(static_cast<pid_t>(cupsd_.processId()), SIGCONT);
    }

    void stop()
    {
        resume();
        if (cupsd_.state() == QProcess::Running) {
            cupsd_.terminate();
            if (!cupsd_.waitForFinished(5000))
                cupsd_.kill();
            cupsd_.waitForFinished(2000);
        }
    }

    // A cups-pdf queue of this name, taking the paper named (a PPD page size, "Letter") unless
    // it is empty; "" or the reason it could not be made.
    std::string addQueue(const char* name, const char* paper = "")
    {
        if (!QFile::exists(QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd")))
            return "the cups-pdf queue needs the package printer-driver-cups-pdf";
        // The PostScript cups-pdf reads is made with pdftocairo, which keeps the text of the
        // pages readable in the PDF that comes out (Ghostscript's own conversion does not).
        if (!lpadmin({"-p", name, "-E", "-v", "cups-pdf:/", "-P",
                      "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd", "-o",
                      "pdftops-renderer-default=pdftocairo"}))
            return std::string("lpadmin could not add the queue ") + name + errorLog();
        // The driver's page size and the default the printing service reports, by its name.
        const std::string media = std::string(paper) == "Letter" ? "na_letter_8.5x11in"
                                                                  : "iso_a4_210x297mm";
        if (*paper
            && !lpadmin({"-p", name, "-o", (std::string("PageSize=") + paper).c_str(), "-o",
                         ("media-default=" + media).c_str()}))
            return std::string("lpadmin could not give the queue the paper ") + paper + errorLog();
        return {};
    }

    bool lpadmin(const QStringList& arguments)
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral("lpadmin"), arguments);
        return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit
            && p.exitCode() == 0;
    }
    bool lpadmin(std::initializer_list<const char*> arguments)
    {
        QStringList list;
        for (const char* a : arguments)
            list << QString::fromLatin1(a);
        return lpadmin(list);
    }

    QString run(const char* program, std::initializer_list<const char*> arguments)
    {
        QStringList list;
        for (const char* a : arguments)
            list << QString::fromLatin1(a);
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QString::fromLatin1(program), list);
        p.waitForFinished(10000);
        return QString::fromLocal8Bit(p.readAll());
    }

    // The PDF cups-pdf made of the job on the queue, waiting for it up to a minute; "" when
    // none came. The file is moved into the scratch folder.
    std::string pdfOfJob(int job, const char* queue = QUEUE)
    {
        QDir out(QString::fromLocal8Bit(getpwuid(geteuid())->pw_dir) + QStringLiteral("/PDF"));
        QString suffix = QStringLiteral("job_%1.pdf").arg(job);
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 60000) {
            // The job is complete once the scheduler says so; the file is whole then.
            bool done = run("lpstat", {"-W", "completed", "-o", queue})
                            .contains(QStringLiteral("%1-%2 ").arg(QLatin1String(queue)).arg(job));
            for (const QString& name : out.entryList({QStringLiteral("*") + suffix}, QDir::Files)) {
                if (!done)
                    break;
                QString kept = folder_.filePath(name);
                QFile::remove(kept);
                if (QFile::rename(out.filePath(name), kept)
                    || (QFile::copy(out.filePath(name), kept) && QFile::remove(out.filePath(name))))
                    return kept.toStdString();
            }
            QThread::msleep(100);
        }
        return {};
    }

    std::string errorLog() const
    {
        QFile log(folder_.filePath(QStringLiteral("log/error_log")));
        if (!log.open(QIODevice::ReadOnly))
            return {};
        return "\n" + log.readAll().right(2000).toStdString();
    }

    std::string scratch() const { return folder_.path().toStdString(); }

private:
    static void writeFile(const QString& path, const std::string& text)
    {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(text.data(), static_cast<qint64>(text.size()));
    }

    QTemporaryDir folder_;
    QProcess cupsd_;
    std::string socket_;
};

// The text of a PDF file, page by page (pages end in a form feed). The pages are read as text
// of 6-point characters, the width of the printer's 10-point fixed-pitch font, so the columns
// come out as they were printed.
inline QStringList pdfPages(const std::string& path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"),
            {QStringLiteral("-fixed"), QStringLiteral("6"), QString::fromStdString(path),
             QStringLiteral("-")});
    if (!p.waitForFinished(30000))
        return {};
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QChar('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// The first page's size as pdfinfo gives it ("612 x 792 pts (letter)").
inline QString pdfPageSize(const std::string& path)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {QString::fromStdString(path)});
    if (!p.waitForFinished(30000))
        return {};
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(QChar('\n')))
        if (line.startsWith(QStringLiteral("Page size:")))
            return line.mid(10).trimmed();
    return {};
}
