#include "engine/core/Log.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>

namespace engine {
namespace {

struct SinkSlot {
    int id;
    Log::Sink fn;
    bool live = true;
};

// A sink may log, add or remove sinks from inside its call: the mutex is
// recursive, and removed slots are only erased once no line is being handed
// out.
struct LogState {
    std::recursive_mutex mutex;
    std::vector<std::shared_ptr<SinkSlot>> sinks;
    int nextId = 0;
    int depth = 0;
    bool dirty = false;
    std::atomic<bool> console{true};
    std::atomic<bool> verbose{false};
};

// Never destroyed: threads and static destructors may still log at exit.
LogState& State() {
    static LogState* state = new LogState;
    return *state;
}

// A sink that logs on every line it gets would otherwise recurse forever.
constexpr int kMaxDepth = 4;

void WriteConsole(LogLevel level, std::string_view line) {
    std::string_view prefix;
    if (level == LogLevel::Warning) prefix = "Warning: ";
    if (level == LogLevel::Error) prefix = "Error: ";
    std::string out;
    out.reserve(prefix.size() + line.size() + 1);
    out.append(prefix).append(line).push_back('\n');
    std::fwrite(out.data(), 1, out.size(), stderr);
    std::fflush(stderr);
}

void Compact(LogState& s) {
    if (s.depth != 0 || !s.dirty) return;
    std::erase_if(s.sinks, [](const std::shared_ptr<SinkSlot>& slot) { return !slot->live; });
    s.dirty = false;
}

}  // namespace

void Log::Debug(std::string_view line) { Write(LogLevel::Debug, line); }
void Log::Info(std::string_view line) { Write(LogLevel::Info, line); }
void Log::Warning(std::string_view line) { Write(LogLevel::Warning, line); }
void Log::Error(std::string_view line) { Write(LogLevel::Error, line); }

void Log::Write(LogLevel level, std::string_view line) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    if (s.depth >= kMaxDepth) return;
    ++s.depth;
    try {
        const bool shown = level != LogLevel::Debug || s.verbose.load(std::memory_order_relaxed);
        if (shown && s.console.load(std::memory_order_relaxed)) WriteConsole(level, line);
    } catch (...) {
        // Out of memory while logging: the line is lost, the caller goes on.
    }
    // Sinks added by a sink during this line start with the next one.
    const size_t count = s.sinks.size();
    for (size_t i = 0; i < count; ++i) {
        std::shared_ptr<SinkSlot> slot = s.sinks[i];
        if (!slot->live) continue;
        try {
            slot->fn(level, line);
        } catch (...) {
            // A failing sink must not take the caller down with it.
        }
    }
    --s.depth;
    Compact(s);
}

int Log::AddSink(Sink sink) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    auto slot = std::make_shared<SinkSlot>();
    slot->id = ++s.nextId;
    slot->fn = std::move(sink);
    s.sinks.push_back(std::move(slot));
    return s.nextId;
}

void Log::RemoveSink(int id) {
    LogState& s = State();
    // Waits for a line being handed out on another thread, so a removed
    // sink's owner may go away as soon as this returns.
    std::lock_guard lock(s.mutex);
    for (auto& slot : s.sinks) {
        if (slot->id == id) {
            slot->live = false;
            s.dirty = true;
        }
    }
    Compact(s);
}

void Log::SetConsole(bool on) { State().console.store(on, std::memory_order_relaxed); }

bool Log::ConsoleEnabled() { return State().console.load(std::memory_order_relaxed); }

void Log::SetConsoleVerbose(bool on) { State().verbose.store(on, std::memory_order_relaxed); }

LogCapture::LogCapture() {
    sinkId_ = Log::AddSink([this](LogLevel level, std::string_view line) {
        std::lock_guard lock(mutex_);
        entries_.push_back({level, std::string(line)});
    });
}

LogCapture::~LogCapture() { Log::RemoveSink(sinkId_); }

std::vector<std::string> LogCapture::Lines() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> lines;
    lines.reserve(entries_.size());
    for (const auto& e : entries_) lines.push_back(e.text);
    return lines;
}

std::vector<LogCapture::Entry> LogCapture::Entries() const {
    std::lock_guard lock(mutex_);
    return entries_;
}

bool LogCapture::Contains(std::string_view exactLine) const { return Count(exactLine) > 0; }

size_t LogCapture::Count(std::string_view exactLine) const {
    std::lock_guard lock(mutex_);
    return static_cast<size_t>(
        std::count_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.text == exactLine; }));
}

bool LogCapture::ContainsSubstring(std::string_view part) const {
    std::lock_guard lock(mutex_);
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const Entry& e) { return e.text.find(part) != std::string::npos; });
}

size_t LogCapture::CountLevel(LogLevel level) const {
    std::lock_guard lock(mutex_);
    return static_cast<size_t>(
        std::count_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.level == level; }));
}

void LogCapture::Clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

}  // namespace engine
