// cuvar_skupine PROGRAM [ARGUMENT...]
//
// Runs PROGRAM (a test binary) in a process group of its own and ends with
// its status; once it has ended, and also when the guard itself is killed
// (as ctest kills a test whose time is up), whatever is still running in
// that group is stopped: the X servers, programs and screenshot tools that
// the test's scripts started, which ctest's own kill misses once their
// parent has died.
//
// The case also gets a temporary folder of its own, its TMPDIR and that of
// everything it starts, which is removed with whatever is left in it once
// the group is stopped: a case killed at its timeout removes nothing of its
// own, and its folders and Mesa's cache in it would stay behind.
//
// When the program ends, the guard does both itself before it ends, so
// that nothing of the case is left once ctest sees it end. When the guard
// is killed, a watcher detached from it (a child of init, in a session of
// its own, which a kill of the guard and its children does not reach) does
// them: it waits on a pipe that only the guard holds, and acts when the
// pipe ends without the byte that the guard writes once it has done them.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>

namespace {

pid_t g_test = -1;

// A signal sent to the guard (ctest's SIGTERM, a Ctrl+C) goes to the whole group.
void proslijedi(int signal)
{
    if (g_test > 0)
        kill(-g_test, signal);
}

// Stops what is left of the group: SIGTERM first, so that a server removes
// its socket and lock file, then SIGKILL to whatever has not ended in a
// few seconds. A process ended but not yet reaped by init counts as gone.
void zaustavi_skupinu(pid_t skupina)
{
    kill(-skupina, SIGTERM);
    const auto kraj = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (kill(-skupina, 0) == 0 && std::chrono::steady_clock::now() < kraj)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    kill(-skupina, SIGKILL);
}

// Removes the case's folder; a folder that the case left without write
// permission is made writable first, so that its files can go too.
void ukloni_mapu(const std::filesystem::path &mapa)
{
    namespace fs = std::filesystem;
    std::error_code greska;
    if (fs::remove_all(mapa, greska) != static_cast<std::uintmax_t>(-1) && !greska)
        return;
    for (auto i = fs::recursive_directory_iterator(
             mapa, fs::directory_options::skip_permission_denied, greska);
         !greska && i != fs::recursive_directory_iterator(); i.increment(greska))
        if (i->is_directory(greska) && !i->is_symlink(greska))
            fs::permissions(i->path(), fs::perms::owner_all, fs::perm_options::add, greska);
    fs::permissions(mapa, fs::perms::owner_all, fs::perm_options::add, greska);
    fs::remove_all(mapa, greska);
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: cuvar_skupine PROGRAM [ARGUMENT...]\n");
        return 2;
    }
    std::string mapa;
    try {
        mapa = (std::filesystem::temp_directory_path() / "vjetromjer-slucaj-XXXXXX").string();
    } catch (const std::filesystem::filesystem_error &e) {
        std::fprintf(stderr, "cuvar_skupine: %s\n", e.what());
        return 1;
    }
    if (mkdtemp(mapa.data()) == nullptr) {
        std::perror("cuvar_skupine: mkdtemp");
        return 1;
    }
    // Open to every user as /tmp is (sticky), for the cases that run a
    // script as another user in a folder made there.
    chmod(mapa.c_str(), 01777);
    setenv("TMPDIR", mapa.c_str(), 1);
    int cijev[2];
    if (pipe2(cijev, O_CLOEXEC) != 0) {
        std::perror("cuvar_skupine: pipe");
        rmdir(mapa.c_str());
        return 1;
    }
    g_test = fork();
    if (g_test < 0) {
        std::perror("cuvar_skupine: fork");
        rmdir(mapa.c_str());
        return 1;
    }
    if (g_test == 0) {
        setpgid(0, 0);
        execvp(argv[1], argv + 1);
        std::fprintf(stderr, "cuvar_skupine: cannot run %s\n", argv[1]);
        _exit(127);
    }
    // Set on both sides, so that the group exists before either goes on.
    setpgid(g_test, g_test);

    const pid_t posrednik = fork();
    if (posrednik == 0) {
        if (fork() != 0)
            _exit(0);  // the watcher is left to init
        setsid();
        close(cijev[1]);
        // Off the test's output, so that ctest does not wait for it.
        const int nula = open("/dev/null", O_RDWR);
        if (nula >= 0) {
            dup2(nula, STDIN_FILENO);
            dup2(nula, STDOUT_FILENO);
            dup2(nula, STDERR_FILENO);
        }
        char c = 0;
        ssize_t procitano = 0;
        while ((procitano = read(cijev[0], &c, 1)) < 0 && errno == EINTR) {
        }
        if (procitano == 1)
            _exit(0);  // the guard has done it
        zaustavi_skupinu(g_test);
        ukloni_mapu(mapa);
        _exit(0);
    }
    close(cijev[0]);
    if (posrednik > 0)
        waitpid(posrednik, nullptr, 0);

    struct sigaction sa = {};
    sa.sa_handler = proslijedi;
    sigemptyset(&sa.sa_mask);
    for (const int s : {SIGTERM, SIGINT, SIGHUP, SIGQUIT})
        sigaction(s, &sa, nullptr);

    int status = 0;
    while (waitpid(g_test, &status, 0) < 0 && errno == EINTR) {
    }
    zaustavi_skupinu(g_test);
    ukloni_mapu(mapa);
    // The watcher's sign that nothing is left for it to do. A watcher that
    // is gone (killed, or never started) has closed the pipe's other end:
    // the write then fails, and must not end the guard with SIGPIPE.
    signal(SIGPIPE, SIG_IGN);
    while (write(cijev[1], "k", 1) < 0 && errno == EINTR) {
    }
    if (WIFSIGNALED(status)) {
        // Ended by the same signal, so that ctest reports it as the test's own.
        signal(WTERMSIG(status), SIG_DFL);
        raise(WTERMSIG(status));
        return 128 + WTERMSIG(status);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
