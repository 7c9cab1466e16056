// The batch: one JSON request per line in, one JSON result per line out, in order, on one
// thread or on several.
#include <algorithm>
#include <charconv>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "cli/clibatchline.h"
#include "cli/clirun.h"
#include "engine/calculation.h"

namespace {

constexpr size_t OUTPUT_BLOCK = 64 * 1024;  // results written at once
constexpr size_t GROUP_LINES = 64;          // lines a worker takes at once
constexpr size_t GROUPS_PER_JOB = 4;        // groups under way per job before the reader waits
constexpr int LINE_RUN_HERE = -1;           // a line left to the thread that writes

// A batch line may come from someone else: it reads or writes files only when the batch
// allows it.
bool filesAllowed(const SolveRequest& request, bool allowFiles, RequestError& error)
{
    if (allowFiles || (!request.save && !request.defaults))
        return true;
    error = {std::string("\"") + (request.save ? "save" : "defaults") +
                 "\" reads or writes a file, which a batch does only with --allow-files",
             0};
    return false;
}

bool isBlank(std::string_view line)
{
    return line.find_first_not_of(" \t\r") == std::string_view::npos;
}

// Solves lines one after another with one calculation, whose blocks are kept from line to line;
// each line starts from a calculation as a new one would be.
class BatchWorker {
public:
    explicit BatchWorker(const BatchOptions& options) : options_(options), today_(startDateOf(options.today)) {}

    // Adds the line's result and its line end to out and gives the line's exit status; with
    // leaveFiles, a line that reads or writes a file is not run: LINE_RUN_HERE and nothing added.
    int run(std::string_view line, long number, std::string& out, bool leaveFiles)
    {
        RequestError error;
        int status = EXIT_USAGE;
        if (parseBatchLine(line, request_, error) && filesAllowed(request_, options_.allowFiles, error)) {
            if (leaveFiles && (request_.save || request_.defaults))
                return LINE_RUN_HERE;
            startOver();
            status = runSolve(request_, today_, calc_, outcome_, error, &lists_);
        }
        if (status == EXIT_USAGE)
            appendLineErrorJson(out, number, plainMessageText(error.text));
        else
            appendOutcomeJson(out, calc_, outcome_, options_.withEntries, number);
        out += '\n';
        return status;
    }

private:
    void startOver()
    {
        ScheduleStore& store = calc_.store;
        auto entries = std::move(store.entries);
        auto events = std::move(store.paymentEvents);
        auto saved = std::move(store.savedPaymentEvents);
        auto dates = std::move(store.compoundDates);
        auto landed = std::move(store.eventEntries);
        StreamWalks walks = std::move(calc_.walks);
        calc_ = Calculation {};
        // The blocks go back empty; the date walks stay, each made again when its inputs change.
        store.entries = std::move(entries);
        store.paymentEvents = std::move(events);
        store.savedPaymentEvents = std::move(saved);
        store.compoundDates = std::move(dates);
        store.eventEntries = std::move(landed);
        resetCalculationBlocks(calc_);
        calc_.walks = std::move(walks);
    }

    const BatchOptions& options_;
    const StartDate today_;
    Calculation calc_;
    HookLists lists_;
    SolveRequest request_;
    Outcome outcome_;
};

// Whether reading on would wait for the writer of the input: then the results so far go out.
bool inputWouldWait(std::istream& in)
{
    return in.rdbuf()->in_avail() <= 0;
}

bool writeOut(std::ostream& out, std::string& text, bool flush)
{
    if (!text.empty()) {
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        text.clear();
    }
    if (flush)
        out.flush();
    return static_cast<bool>(out);
}

int runOnOneThread(std::istream& in, std::ostream& out, const BatchOptions& options, bool& outputFailed)
{
    BatchWorker worker(options);
    int worst = EXIT_RESULT;
    std::string line;
    std::string text;
    text.reserve(OUTPUT_BLOCK + 4096);
    for (long number = 1; std::getline(in, line); ++number) {
        if (!isBlank(line))
            worst = std::max(worst, worker.run(line, number, text, false));
        const bool waiting = inputWouldWait(in);
        if ((text.size() >= OUTPUT_BLOCK || waiting) && !writeOut(out, text, waiting))
            break;
    }
    if (!writeOut(out, text, true)) {
        // Results nobody received (a full disk, a closed pipe) are a failure of their own.
        outputFailed = true;
        return EXIT_REFUSED;
    }
    return worst;
}

// A group of consecutive lines and, once a worker has run them, their results.
struct LineGroup {
    std::vector<std::string> lines;
    std::vector<long> numbers;
    size_t count = 0;
    std::string results;
    // Lines left to the writing thread: where their result goes in results, and which line.
    std::vector<std::pair<size_t, size_t>> runHere;
    int worst = EXIT_RESULT;
    bool done = false;

    void add(const std::string& line, long number)
    {
        if (count == lines.size()) {
            lines.emplace_back();
            numbers.emplace_back();
        }
        lines[count].assign(line);
        numbers[count] = number;
        ++count;
    }
    void clear()
    {
        count = 0;
        results.clear();
        runHere.clear();
        worst = EXIT_RESULT;
        done = false;
    }
};

class ParallelBatch {
public:
    ParallelBatch(std::ostream& out, const BatchOptions& options) : out_(out), options_(options), own_(options)
    {
        for (int j = 0; j < options.jobs; ++j)
            workers_.emplace_back([this] { work(); });
    }
    ~ParallelBatch()
    {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            queued_.clear();  // after a failed write nothing more is solved
        }
        ready_.notify_all();
        for (std::thread& t : workers_)
            t.join();
    }

    int run(std::istream& in, bool& outputFailed)
    {
        std::string line;
        LineGroup* group = nullptr;
        for (long number = 1; std::getline(in, line); ++number) {
            if (!isBlank(line)) {
                if (!group)
                    group = freshGroup();
                group->add(line, number);
            }
            const bool waiting = inputWouldWait(in);
            if (group && (group->count == GROUP_LINES || waiting)) {
                handOut(group);
                group = nullptr;
            }
            // Ahead of the writer by no more than the groups the jobs can hold; all of it out
            // before waiting for input.
            if (!writeFinished(waiting ? 0 : GROUPS_PER_JOB * workers_.size(), waiting))
                break;
        }
        if (group)
            handOut(group);
        if (!failed_)
            writeFinished(0, true);
        if (failed_) {
            outputFailed = true;
            return EXIT_REFUSED;
        }
        return worst_;
    }

private:
    LineGroup* freshGroup()
    {
        std::lock_guard lock(mutex_);
        if (spare_.empty())
            return new LineGroup;
        LineGroup* g = spare_.back().release();
        spare_.pop_back();
        g->clear();
        return g;
    }

    void handOut(LineGroup* group)
    {
        {
            std::lock_guard lock(mutex_);
            queued_.push_back(group);
            inOrder_.push_back(std::unique_ptr<LineGroup>(group));
        }
        ready_.notify_one();
    }

    void work()
    {
        BatchWorker worker(options_);
        std::unique_lock lock(mutex_);
        for (;;) {
            ready_.wait(lock, [this] { return stopping_ || !queued_.empty(); });
            if (queued_.empty())
                return;
            LineGroup* g = queued_.front();
            queued_.pop_front();
            lock.unlock();
            for (size_t i = 0; i < g->count; ++i) {
                const size_t at = g->results.size();
                const int status = worker.run(g->lines[i], g->numbers[i], g->results, true);
                if (status == LINE_RUN_HERE)
                    g->runHere.emplace_back(at, i);
                else
                    g->worst = std::max(g->worst, status);
            }
            lock.lock();
            g->done = true;
            finished_.notify_all();
        }
    }

    // Writes the finished groups at the head of the order until at most `ahead` are under way.
    // false once the output failed.
    bool writeFinished(size_t ahead, bool flush)
    {
        for (;;) {
            std::unique_ptr<LineGroup> g;
            {
                std::unique_lock lock(mutex_);
                if (inOrder_.empty() || (inOrder_.size() <= ahead && !inOrder_.front()->done))
                    break;
                finished_.wait(lock, [this] { return inOrder_.front()->done; });
                g = std::move(inOrder_.front());
                inOrder_.pop_front();
            }
            if (!writeGroup(*g)) {
                failed_ = true;
                return false;
            }
            std::lock_guard lock(mutex_);
            spare_.push_back(std::move(g));
        }
        if (flush && !writeOut(out_, text_, true)) {
            failed_ = true;
            return false;
        }
        return true;
    }

    // The group's results, with the lines left to this thread run in their place.
    bool writeGroup(LineGroup& g)
    {
        worst_ = std::max(worst_, g.worst);
        size_t from = 0;
        for (const auto& [at, index] : g.runHere) {
            text_.append(g.results, from, at - from);
            from = at;
            worst_ = std::max(worst_, own_.run(g.lines[index], g.numbers[index], text_, false));
        }
        text_.append(g.results, from, std::string::npos);
        return text_.size() < OUTPUT_BLOCK || writeOut(out_, text_, false);
    }

    std::ostream& out_;
    const BatchOptions& options_;
    BatchWorker own_;  // runs the lines that read or write files, in order
    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable ready_;     // a group is queued, or the batch ends
    std::condition_variable finished_;  // a worker finished a group
    std::deque<LineGroup*> queued_;
    std::deque<std::unique_ptr<LineGroup>> inOrder_;
    std::vector<std::unique_ptr<LineGroup>> spare_;
    bool stopping_ = false;
    std::string text_;
    int worst_ = EXIT_RESULT;
    bool failed_ = false;
};

}  // namespace

int runBatch(std::istream& in, std::ostream& out, const BatchOptions& options, bool& outputFailed)
{
    outputFailed = false;
    if (options.jobs <= 1)
        return runOnOneThread(in, out, options, outputFailed);
    ParallelBatch batch(out, options);
    return batch.run(in, outputFailed);
}

bool parseJobCount(std::string_view text, int& jobs, std::string& error)
{
    long value = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    const bool whole = !text.empty() && r.ec != std::errc::invalid_argument && r.ptr == text.data() + text.size();
    if (!whole || r.ec == std::errc::result_out_of_range || value < 1 || value > MAX_BATCH_JOBS) {
        error = "--jobs: \"" + std::string(text) + "\" is not a number of jobs (a whole number from 1 to " +
                std::to_string(MAX_BATCH_JOBS) + ")";
        return false;
    }
    jobs = static_cast<int>(value);
    return true;
}
