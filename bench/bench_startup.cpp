// Start-up: the time from starting the program until the X server maps its sign-in
// window, against the same time for a Qt hello-world window, in turns. Each program
// keeps one fresh home folder over its runs (caches warm, no saved passwords), and
// the session bus is the one of the caller, if any.
// Beside the wall time it reports the processor time the program used until then
// (all its threads, as the kernel's scheduler counted it), which a busy machine
// disturbs far less than the wall time.
// Needs a display (scripts/bench runs it under xvfb-run); without one it reports
// nothing.
//
//   bench_startup [--runs N] [--benchmark_format=csv]   (or BENCHMARK_FORMAT=csv)

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/select.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Timing {
    double wallMs = -1;
    double cpuMs = -1;
};

// Processor time of every thread of a running process so far, in milliseconds.
double processorTime(pid_t process)
{
    const std::filesystem::path tasks =
        std::filesystem::path("/proc") / std::to_string(process) / "task";
    std::error_code error;
    double nanoseconds = 0;
    for (const auto &task : std::filesystem::directory_iterator(tasks, error)) {
        std::ifstream stats(task.path() / "schedstat");
        double onCpu = 0;
        if (stats >> onCpu)
            nanoseconds += onCpu;
    }
    return nanoseconds / 1e6;
}

std::string windowName(Display *display, Window window)
{
    char *name = nullptr;
    std::string text;
    if (XFetchName(display, window, &name) && name)
        text = name;
    if (name)
        XFree(name);
    return text;
}

// Milliseconds until a window whose title starts with titlePrefix is mapped, and the
// program's processor time until then; negative when none came within 20 s.
Timing timeToWindow(Display *display, const std::string &program, const std::string &titlePrefix,
                    const std::string &homeText)
{
    const std::string runtime = homeText + "/runtime";
    std::filesystem::create_directories(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);

    std::vector<std::string> variables;
    for (char **entry = environ; *entry; ++entry) {
        const std::string text = *entry;
        // scripts/bench asks for the offscreen platform, which would never map a window.
        if (text.rfind("HOME=", 0) == 0 || text.rfind("XDG_", 0) == 0 ||
            text.rfind("QT_QPA_PLATFORM=", 0) == 0)
            continue;
        variables.push_back(text);
    }
    variables.push_back("HOME=" + homeText);
    variables.push_back("XDG_RUNTIME_DIR=" + runtime);
    std::vector<char *> envp;
    for (std::string &text : variables)
        envp.push_back(text.data());
    envp.push_back(nullptr);
    std::string programCopy = program;
    char *argv[] = {programCopy.data(), nullptr};

    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, True); // nothing from before this run

    const Clock::time_point start = Clock::now();
    pid_t child = 0;
    if (posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, envp.data()) != 0)
        return {};

    double elapsed = -1;
    double processor = -1;
    const int fd = ConnectionNumber(display);
    while (elapsed < 0 && Clock::now() - start < std::chrono::seconds(20)) {
        if (!XPending(display)) {
            fd_set read;
            FD_ZERO(&read);
            FD_SET(fd, &read);
            timeval wait{0, 100000};
            select(fd + 1, &read, nullptr, nullptr, &wait);
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != MapNotify)
            continue;
        const Clock::time_point mapped = Clock::now();
        if (windowName(display, event.xmap.window).rfind(titlePrefix, 0) == 0) {
            elapsed = std::chrono::duration<double, std::milli>(mapped - start).count();
            processor = processorTime(child);
        }
    }
    XSelectInput(display, DefaultRootWindow(display), NoEventMask);
    XSync(display, True);

    kill(child, SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
    return {elapsed, processor};
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    int runs = 15;
    const char *format = std::getenv("BENCHMARK_FORMAT");
    bool csv = format && std::strcmp(format, "csv") == 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--benchmark_format=csv") == 0)
            csv = true;
    }
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "bench_startup: no display, nothing measured\n");
        return 0;
    }

    char clientTemplate[] = "/tmp/ovik-startup-XXXXXX";
    char helloTemplate[] = "/tmp/ovik-startup-XXXXXX";
    const char *clientHome = mkdtemp(clientTemplate);
    const char *helloHome = mkdtemp(helloTemplate);
    if (!clientHome || !helloHome)
        return 1;
    const auto client = [&] {
        return timeToWindow(display, OVIK_CLIENT_BINARY, "OvikClient v", clientHome);
    };
    const auto hello = [&] { return timeToWindow(display, OVIK_HELLO_BINARY, "Hello", helloHome); };

    // One warm-up each, then in turns, so that a drift of the machine hits both.
    client();
    hello();
    std::vector<double> clientTimes;
    std::vector<double> helloTimes;
    std::vector<double> ratios;
    std::vector<double> clientCpu;
    std::vector<double> helloCpu;
    std::vector<double> cpuRatios;
    for (int run = 0; run < runs; ++run) {
        const Timing a = client();
        const Timing b = hello();
        if (a.wallMs < 0 || b.wallMs < 0)
            break;
        clientTimes.push_back(a.wallMs);
        helloTimes.push_back(b.wallMs);
        ratios.push_back(a.wallMs / b.wallMs);
        clientCpu.push_back(a.cpuMs);
        helloCpu.push_back(b.cpuMs);
        if (b.cpuMs > 0)
            cpuRatios.push_back(a.cpuMs / b.cpuMs);
    }
    XCloseDisplay(display);
    std::filesystem::remove_all(clientHome);
    std::filesystem::remove_all(helloHome);
    if (int(ratios.size()) != runs) {
        std::fprintf(stderr, "bench_startup: a window did not appear\n");
        return 1;
    }

    const char *label = "start to the first window mapped, median of runs in turns";
    const auto row = [&](const char *name, double value, const char *unit) {
        if (csv)
            std::printf("\"%s\",%d,%f,%f,%s,,,\"%s\",,\n", name, runs, value, value, unit, label);
        else
            std::printf("%-40s %10.3f %s\n", name, value, unit);
    };
    if (csv)
        std::printf("name,iterations,real_time,cpu_time,time_unit,bytes_per_second,"
                    "items_per_second,label,error_occurred,error_message\n");
    row("BM_Startup/signin_window", median(clientTimes), "ms");
    row("BM_Startup/hello_window", median(helloTimes), "ms");
    row("BM_Startup/signin_vs_hello", median(ratios), "x");
    row("BM_Startup/signin_window_cpu", median(clientCpu), "ms");
    row("BM_Startup/hello_window_cpu", median(helloCpu), "ms");
    row("BM_Startup/signin_vs_hello_cpu", median(cpuRatios), "x");
    return 0;
}
