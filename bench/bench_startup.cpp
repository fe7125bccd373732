// Start-up: the time from starting the program until the X server maps its sign-in
// window, and until the program has drawn that window's first picture into it,
// against the same times for a Qt hello-world window, in turns. A mapped window is
// not yet a visible one: the hello-world window, for one, loads its font only to draw
// its first picture, after the map. Each program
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
#include <X11/extensions/Xdamage.h>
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

// The first event number of the DAMAGE extension, negative without it.
int damageEventBase = -1;

// A window can be gone before its damage object is made or destroyed; that is no error
// here.
int ignoreError(Display *, XErrorEvent *)
{
    return 0;
}

struct Timing {
    double wallMs = -1; // to the map
    double cpuMs = -1;
    double drawnWallMs = -1; // to the first picture drawn into the mapped window
    double drawnCpuMs = -1;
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

// Milliseconds until a window whose title starts with titlePrefix is mapped and until
// its first picture is drawn, and the program's processor time until each; negative
// when that did not come within 20 s.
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

    // Every new top-level window is watched for drawing from its creation on, so that
    // no picture drawn right after the map is missed.
    std::vector<Damage> damages;
    Window target = None;
    Timing timing;
    const auto since = [&start](Clock::time_point then) {
        return std::chrono::duration<double, std::milli>(then - start).count();
    };
    const int fd = ConnectionNumber(display);
    while (timing.drawnWallMs < 0 && Clock::now() - start < std::chrono::seconds(20)) {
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
        const Clock::time_point now = Clock::now();
        if (event.type == CreateNotify && damageEventBase >= 0) {
            damages.push_back(
                XDamageCreate(display, event.xcreatewindow.window, XDamageReportNonEmpty));
        } else if (event.type == MapNotify && target == None) {
            if (windowName(display, event.xmap.window).rfind(titlePrefix, 0) == 0) {
                target = event.xmap.window;
                timing.wallMs = since(now);
                timing.cpuMs = processorTime(child);
                if (damageEventBase < 0)
                    break; // no DAMAGE extension: the map is all there is
            }
        } else if (damageEventBase >= 0 && event.type == damageEventBase + XDamageNotify) {
            const auto &damage = reinterpret_cast<const XDamageNotifyEvent &>(event);
            XDamageSubtract(display, damage.damage, None, None);
            if (target != None && damage.drawable == target) {
                timing.drawnWallMs = since(now);
                timing.drawnCpuMs = processorTime(child);
            }
        }
    }
    for (const Damage damage : damages)
        XDamageDestroy(display, damage); // fails quietly for windows already gone
    XSelectInput(display, DefaultRootWindow(display), NoEventMask);
    XSync(display, True);

    kill(child, SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
    return timing;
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

    int errorBase = 0;
    if (!XDamageQueryExtension(display, &damageEventBase, &errorBase)) {
        damageEventBase = -1;
        std::fprintf(stderr, "bench_startup: no DAMAGE extension, only the map is timed\n");
    }
    XSetErrorHandler(ignoreError);

    // One warm-up each, then in turns, so that a drift of the machine hits both.
    client();
    hello();
    struct Series {
        std::vector<double> client, hello, ratio;
        void add(double a, double b)
        {
            client.push_back(a);
            hello.push_back(b);
            if (b > 0)
                ratio.push_back(a / b);
        }
    };
    Series mapped, mappedCpu, drawn, drawnCpu;
    for (int run = 0; run < runs; ++run) {
        const Timing a = client();
        const Timing b = hello();
        if (a.wallMs < 0 || b.wallMs < 0)
            break;
        mapped.add(a.wallMs, b.wallMs);
        mappedCpu.add(a.cpuMs, b.cpuMs);
        if (a.drawnWallMs >= 0 && b.drawnWallMs >= 0) {
            drawn.add(a.drawnWallMs, b.drawnWallMs);
            drawnCpu.add(a.drawnCpuMs, b.drawnCpuMs);
        }
    }
    XCloseDisplay(display);
    std::filesystem::remove_all(clientHome);
    std::filesystem::remove_all(helloHome);
    if (int(mapped.ratio.size()) != runs) {
        std::fprintf(stderr, "bench_startup: a window did not appear\n");
        return 1;
    }

    const char *label = "start to the window mapped / drawn, median of runs in turns";
    const auto row = [&](const char *name, const std::vector<double> &values, const char *unit) {
        if (values.empty())
            return;
        const double value = median(values);
        if (csv)
            std::printf("\"%s\",%d,%f,%f,%s,,,\"%s\",,\n", name, int(values.size()), value, value,
                        unit, label);
        else
            std::printf("%-40s %10.3f %s\n", name, value, unit);
    };
    if (csv)
        std::printf("name,iterations,real_time,cpu_time,time_unit,bytes_per_second,"
                    "items_per_second,label,error_occurred,error_message\n");
    // One series: the sign-in window's time, the hello-world's and their ratio.
    const auto rows = [&row](const Series &series, const std::string &signin,
                             const std::string &hello, const std::string &ratio) {
        row(("BM_Startup/" + signin).c_str(), series.client, "ms");
        row(("BM_Startup/" + hello).c_str(), series.hello, "ms");
        row(("BM_Startup/" + ratio).c_str(), series.ratio, "x");
    };
    rows(mapped, "signin_window", "hello_window", "signin_vs_hello");
    rows(mappedCpu, "signin_window_cpu", "hello_window_cpu", "signin_vs_hello_cpu");
    rows(drawn, "signin_drawn", "hello_drawn", "signin_vs_hello_drawn");
    rows(drawnCpu, "signin_drawn_cpu", "hello_drawn_cpu", "signin_vs_hello_drawn_cpu");
    return 0;
}
