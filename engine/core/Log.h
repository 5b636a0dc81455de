#pragma once
// Plain diagnostic lines. Any thread may write; each line reaches every sink
// whole, and sinks are called one line at a time. The console sink writes to
// stderr and is the only one that adds a level prefix; it leaves out debug
// lines (what means nothing to a player on this platform) unless verbose.

#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Debug(std::string_view line);
    static void Info(std::string_view line);
    static void Warning(std::string_view line);
    static void Error(std::string_view line);
    static void Write(LogLevel level, std::string_view line);

    // Returns an id for RemoveSink. Once RemoveSink returns, the sink is not
    // running and will not be called again (unless it removed itself from
    // inside its own call).
    static int AddSink(Sink sink);
    static void RemoveSink(int id);

    // The console sink is on from the start.
    static void SetConsole(bool on);
    static bool ConsoleEnabled();
    // Debug lines reach the console too (sinks always get every line).
    static void SetConsoleVerbose(bool on);
};

// Records every line written while it is alive (tests read results from it).
class LogCapture {
public:
    struct Entry {
        LogLevel level;
        std::string text;
    };

    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> Lines() const;
    std::vector<Entry> Entries() const;
    bool Contains(std::string_view exactLine) const;
    size_t Count(std::string_view exactLine) const;
    bool ContainsSubstring(std::string_view part) const;
    size_t CountLevel(LogLevel level) const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<Entry> entries_;
    int sinkId_ = 0;
};

}  // namespace engine
