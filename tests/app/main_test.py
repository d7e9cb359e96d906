#!/usr/bin/python3 -sE
# SPDX-License-Identifier: MIT
"""The program as a process: options, exit codes, streams, signals, one running copy.

    with_desktop --wm openbox main_test.py PROGRAM

Each test has a home directory of its own.
"""

import fcntl
import glob
import json
import os
import plistlib
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

PROGRAM = os.path.abspath(sys.argv.pop(1))
LIMIT = 30
SECRET = "Sesame-7741"


def store_item(folder, environment, as_user=list):
    """Something in the keychain file, so that it is decrypted."""
    done = subprocess.run(as_user([os.path.join(folder, "keychain_probe"), "file", f"add,ZPMA-host,admin,{SECRET}"]),
                          env=environment, capture_output=True, text=True, timeout=LIMIT, check=True)
    assert done.stdout.startswith("add 0 "), done.stdout


class ProcessTest(unittest.TestCase):
    def setUp(self):
        self.home = tempfile.mkdtemp(prefix="home-")
        self.addCleanup(shutil.rmtree, self.home)
        self.environment = {
            **os.environ,
            "HOME": self.home,
            "XDG_CONFIG_HOME": self.home + "/config",
            "XDG_DATA_HOME": self.home + "/data",
            "XDG_STATE_HOME": self.home + "/state",
        }
        self.running = []
        self.addCleanup(self.end_all)

    def end_all(self):
        for process in self.running:
            if process.poll() is None:
                process.kill()
            process.communicate()

    def run_program(self, *arguments, **kwargs):
        kwargs.setdefault("stdin", subprocess.DEVNULL)
        kwargs.setdefault("stdout", subprocess.PIPE)
        kwargs.setdefault("env", self.environment)
        return subprocess.run([PROGRAM, *arguments], stderr=subprocess.PIPE, text=True,
                              timeout=LIMIT, check=False, **kwargs)

    def without(self, *names):
        return {name: value for name, value in self.environment.items() if name not in names}

    def files(self):
        return sorted(os.path.relpath(os.path.join(folder, name), self.home)
                      for folder, _, names in os.walk(self.home) for name in names)

    def start(self, *arguments, **kwargs):
        """The running program with its window on screen."""
        kwargs.setdefault("env", self.environment)
        kwargs.setdefault("stdout", subprocess.PIPE)
        kwargs.setdefault("stderr", subprocess.PIPE)
        process = subprocess.Popen([PROGRAM, *arguments], stdin=subprocess.DEVNULL, text=True,
                                   **kwargs)
        self.running.append(process)
        self.window = self.visible_window(process)
        return process

    @staticmethod
    def xdotool(*arguments):
        return subprocess.run(["xdotool", *arguments], stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL, text=True, timeout=LIMIT,
                              check=False).stdout.split()

    def visible_window(self, process):
        # Not --sync: a search fails when a window goes while it looks at it.
        deadline = time.monotonic() + LIMIT
        while time.monotonic() < deadline and process.poll() is None:
            found = self.xdotool("search", "--onlyvisible", "--all", "--pid",
                                 str(process.pid), "--name", "^Zarn Actions$")
            if found:
                # The terms, which go by the same name, come second.
                self.assertLessEqual(len(found), 2)
                return min(found, key=int)
            time.sleep(0.02)
        return self.fail(f"no window in {LIMIT} s" if process.poll() is None else process.stderr.read())

    def end(self, process, number=signal.SIGTERM):
        process.send_signal(number)
        output, errors = process.communicate(timeout=LIMIT)
        return process.returncode, output, errors

    def one_line(self, text):
        self.assertRegex(text, r"\Azarn-actions: [^\n]+\n\Z")
        return text


class OptionsTest(ProcessTest):
    def test_version_and_help_touch_neither_display_nor_lock_nor_keyring(self):
        trace = self.home + "-trace"
        self.addCleanup(lambda: os.path.exists(trace) and os.unlink(trace))
        for option, pattern in (("--version", r"\AZarn Actions \d+\.\d+\S* \(\d+\)\n\Z"),
                                ("--help", r"\AUsage: zarn-actions ")):
            with self.subTest(option):
                done = subprocess.run(
                    ["strace", "-E", "ASAN_OPTIONS=detect_leaks=0", "-f", "-qq", "-e", "trace=connect,fcntl,mkdir", "-o", trace, PROGRAM,
                     option], env=self.environment, capture_output=True, text=True, timeout=LIMIT,
                    check=False)
                self.assertEqual((done.returncode, done.stderr), (0, ""))
                self.assertRegex(done.stdout, pattern)
                with open(trace, encoding="utf-8") as file:
                    calls = file.read()
                self.assertIn("F_GETFD", calls)  # The trace shows what it is asked for.
                self.assertNotIn("connect(", calls)
                self.assertNotIn("F_SETLK", calls)
                self.assertEqual(self.files(), [])

    def test_version_and_help_need_no_display_and_no_home(self):
        for option in ("--version", "--help"):
            done = self.run_program(option, env={"PATH": "/nowhere"})
            self.assertEqual((done.returncode, done.stderr), (0, ""))
            self.assertTrue(done.stdout)

    def test_a_full_standard_output_is_a_failure_that_is_reported(self):
        with open("/dev/full", "w", encoding="ascii") as full:
            for option in ("--help", "--version", "-V", "--diagnose"):
                with self.subTest(option):
                    done = self.run_program(option, stdout=full)
                    self.assertEqual((done.returncode, done.stderr),
                                     (1, "zarn-actions: standard output cannot be written\n"))

    def test_each_short_option_does_what_its_long_form_does(self):
        for short, long in (("-h", "--help"), ("-V", "--version")):
            done = self.run_program(short)
            self.assertEqual((done.returncode, done.stdout, done.stderr), (0, self.run_program(long).stdout, ""))

    def test_unknown_options_are_refused_with_one_line(self):
        for arguments in (["--foo"], ["foo"], [""], ["-"], ["-key"], ["--keychain=vault"],
                          ["--keychain"], ["--help=1"], ["--version", "-x"], ["--a\nb"]):
            with self.subTest(arguments):
                done = self.run_program(*arguments)
                self.assertEqual((done.returncode, done.stdout), (2, ""))
                self.one_line(done.stderr)
                self.assertEqual(self.files(), [])


class StartTest(ProcessTest):
    def test_without_a_display_it_says_so_and_ends(self):
        for changes, words in (({}, "neither DISPLAY nor WAYLAND_DISPLAY is set"),
                               ({"DISPLAY": ":987"}, "DISPLAY=:987 cannot be opened"),
                               ({"WAYLAND_DISPLAY": "wayland-987"}, "cannot be opened"),
                               ({"QT_QPA_PLATFORM": "nonsense"}, "cannot be opened")):
            with self.subTest(changes):
                environment = {**self.without("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"),
                               **changes}
                done = self.run_program(env=environment)
                self.assertEqual((done.returncode, done.stdout), (1, ""))
                self.assertIn("no display", self.one_line(done.stderr))
                self.assertIn(words, done.stderr)
                self.assertNotIn("install", done.stderr)

    def test_without_the_toolkits_plugin_for_wayland_it_names_the_package(self):
        folder = self.home + "/program"
        os.makedirs(folder + "/plugins/platforms")
        plugin, = glob.glob("/usr/lib/*/qt6/plugins/platforms/libqxcb.so")
        os.symlink(plugin, folder + "/plugins/platforms/libqxcb.so")
        with open(folder + "/qt.conf", "w", encoding="ascii") as file:
            file.write("[Paths]\nPlugins = plugins\n")
        program = shutil.copy(PROGRAM, folder)
        for display, advice in (({"WAYLAND_DISPLAY": "wayland-987"}, True), ({"DISPLAY": ":987"}, False),
                                ({"QT_QPA_PLATFORM": "wayland"}, True)):
            environment = {**self.without("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"), **display}
            done = subprocess.run([program], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                  text=True, env=environment, timeout=LIMIT, check=False)
            self.assertEqual((done.returncode, done.stdout), (1, ""))
            self.assertEqual("install the package qt6-wayland" in self.one_line(done.stderr), advice, display)

    def test_a_settings_folder_that_cannot_be_used_ends_it(self):
        with open(self.home + "/config", "w", encoding="ascii"):
            pass
        done = self.run_program()
        self.assertEqual((done.returncode, done.stdout), (1, ""))
        self.assertIn("settings folder", self.one_line(done.stderr))

    def test_it_is_silent_on_standard_error_and_leaves_no_stray_file(self):
        process = self.start()
        code, _, errors = self.end(process)
        self.assertEqual((code, errors), (0, ""))
        expected = re.compile(
            r"\A(config/zarn-actions/(com\.zarn\.ZarnActions|group\.[A-Za-z0-9.]+)\.plist(\.lock)?"
            r"|config/zarn-actions/zarn-actions\.running"
            r"|Library/Logs/\d{8}_\d{6}_zarn-shortcuts\.log)\Z")
        self.assertEqual([name for name in self.files() if not expected.match(name)], [])

    def test_without_a_keyring_service_one_line_says_where_secrets_go(self):
        process = self.start("--keychain=file", "-agreedToTermsOfUse", "1")
        # The keychain is opened behind the first paint.
        line = process.stderr.readline()
        self.assertIn("file", self.one_line(line))
        code, _, errors = self.end(process)
        self.assertEqual((code, errors), (0, ""))

    def test_launch_arguments_feed_the_settings_and_are_not_stored(self):
        process = self.start("-agreedToTermsOfUse", "1")
        windows = self.xdotool("search", "--onlyvisible", "--all", "--pid", str(process.pid),
                               "--name", ".*")
        self.assertEqual(windows, [self.window])
        self.assertEqual(self.end(process)[0], 0)
        path = self.home + "/config/zarn-actions/com.zarn.ZarnActions.plist"
        if os.path.exists(path):
            with open(path, "rb") as file:
                self.assertNotIn("agreedToTermsOfUse", plistlib.load(file))

    def test_the_toolkit_takes_no_option_of_ours(self):
        process = self.start("-platform", "nonsense", "-style", "nonsense", "-geometry", "1x1")
        self.assertEqual(self.end(process)[0::2], (0, ""))

    def test_closed_standard_streams_do_no_harm(self):
        process = self.start(stdout=None, stderr=None,
                             preexec_fn=lambda: [os.close(number) for number in (0, 1, 2)])
        for number in ("0", "1", "2"):
            self.assertEqual(os.readlink(f"/proc/{process.pid}/fd/{number}"), "/dev/null")
        process.terminate()
        self.assertEqual(process.wait(LIMIT), 0)

    def test_a_reader_that_has_gone_does_no_harm(self):
        reader, writer = os.pipe()
        os.close(reader)
        process = self.start(stdout=writer)
        os.close(writer)
        self.assertEqual(self.end(process)[0], 0)

    def test_the_process_guards_itself(self):
        process = self.start()
        with open(f"/proc/{process.pid}/limits", encoding="ascii") as file:
            self.assertRegex(file.read(), r"Max core file size +0 +0 ")
        with open(f"/proc/{process.pid}/status", encoding="ascii") as file:
            status = dict(line.rstrip("\n").split(":\t", 1) for line in file if ":\t" in line)
        self.assertEqual(status["Umask"], "0077")
        self.assertTrue(int(status["SigIgn"], 16) & 1 << signal.SIGPIPE - 1)
        self.assertEqual(self.end(process)[0], 0)

    def test_whoever_opens_the_keychain_file_closes_its_memory_first(self):
        trace = self.home + "-trace"
        self.addCleanup(lambda: os.path.exists(trace) and os.unlink(trace))
        store_item(os.path.dirname(PROGRAM), self.environment)
        for name, *words in (("zarn-actions", "--diagnose"), ("zarn-keychain", "list")):
            command = [os.path.join(os.path.dirname(PROGRAM), name), "--keychain=file", *words]
            with self.subTest(command):
                done = subprocess.run(
                    ["strace", "-E", "ASAN_OPTIONS=detect_leaks=0", "-f", "-qq", "-e", "trace=prctl,prlimit64,openat",
                     "-o", trace, *command], env=self.environment, capture_output=True, text=True, timeout=LIMIT,
                    check=False)
                self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
                with open(trace, encoding="utf-8") as file:
                    calls = file.read()
                before = calls[:calls.index('/zarn-actions/keychain.key"')]
                self.assertIn("prctl(PR_SET_DUMPABLE, SUID_DUMP_DISABLE", before)
                self.assertRegex(before, r"RLIMIT_CORE, \{rlim_cur=0, rlim_max=0\}")


class OtherUserTest(unittest.TestCase):
    """What another user's process sees of the program, and what a user without a home directory does."""

    UID = 54321

    def setUp(self):
        # Whoever runs the tests, that user can read and run these.
        self.folder = tempfile.mkdtemp(prefix="zarn-other-", dir="/tmp")
        self.addCleanup(shutil.rmtree, self.folder)
        os.chmod(self.folder, 0o755)
        for name in ("zarn-actions", "zarn-keychain", "keychain_probe", "zarn-http.so", "zarn-keychain.so"):
            shutil.copy(os.path.join(os.path.dirname(PROGRAM), name), self.folder)
        self.home = os.path.join(self.folder, "home")
        os.mkdir(self.home, 0o700)
        self.is_root = os.geteuid() == 0
        self.uid = self.UID if self.is_root else os.geteuid()
        os.chown(self.home, self.uid, -1)
        self.environment = {"PATH": os.environ["PATH"], "HOME": self.home, "QT_QPA_PLATFORM": "offscreen",
                            "DBUS_SESSION_BUS_ADDRESS": "disabled:", "ASAN_OPTIONS": "detect_leaks=0"}

    def as_user(self, *command):
        """A command line that runs as an ordinary user."""
        if self.is_root:
            return ["setpriv", f"--reuid={self.UID}", f"--regid={self.UID}", "--clear-groups", *command]
        return list(command)

    def started(self, *command, stdout=subprocess.PIPE):
        process = subprocess.Popen(self.as_user(*command), env=self.environment, stdin=subprocess.DEVNULL,
                                   stdout=stdout, stderr=subprocess.PIPE, text=True)

        def end():
            process.kill()
            process.communicate()

        self.addCleanup(end)
        return process

    def can_read(self, process, name):
        """Whether another process of the same user can look into this one."""
        return subprocess.run(self.as_user("head", "-c", "1", f"/proc/{process.pid}/{name}"), check=False,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0

    def test_the_users_other_programs_cannot_look_into_it(self):
        other = self.started("sh", "-c", "echo ready; exec sleep 60")
        other.stdout.readline()
        program = self.started(os.path.join(self.folder, "zarn-actions"), "--keychain=file")
        self.assertEqual(program.stdout.readline(), "[viewDidLoad] username: 0\n")
        # The system gives a process that may be looked into to its user, any other to the administrator.
        self.assertEqual(os.stat(f"/proc/{other.pid}/environ").st_uid, self.uid)
        self.assertNotEqual(os.stat(f"/proc/{program.pid}/environ").st_uid, self.uid)
        for name, is_kept in (("environ", True), ("maps", True), ("cmdline", False)):
            self.assertTrue(self.can_read(other, name), name)
            self.assertEqual(self.can_read(program, name), not is_kept, name)
        with open(f"/proc/{program.pid}/limits", encoding="ascii") as file:
            self.assertRegex(file.read(), r"Max core file size +0 +0 ")
        program.terminate()
        _, errors = program.communicate(timeout=LIMIT)
        self.assertEqual(program.returncode, 0, errors)

    def assert_closed(self, process, name):
        """Waits until the program of this name runs and has closed itself to the user's other programs."""
        deadline = time.monotonic() + LIMIT
        while True:
            with open(f"/proc/{process.pid}/comm", encoding="ascii") as file:
                runs = file.read() == name + "\n"
            if runs and not any(self.can_read(process, name) for name in ("environ", "maps")):
                break
            self.assertIsNone(process.poll(), "it ended with its memory open")
            self.assertLess(time.monotonic(), deadline, "its memory stays open")
        self.assertNotEqual(os.stat(f"/proc/{process.pid}/environ").st_uid, self.uid)
        self.assertTrue(self.can_read(process, "cmdline"))
        with open(f"/proc/{process.pid}/limits", encoding="ascii") as file:
            self.assertRegex(file.read(), r"Max core file size +0 +0 ")
        self.assertIsNone(process.poll())

    def test_nor_into_a_diagnosis(self):
        store_item(self.folder, self.environment, lambda command: self.as_user(*command))
        with open(os.path.join(self.home, ".local/share/zarn-actions/keychain.lock"), "r+b") as lock:
            # It waits for the lock before it reads the keychain file.
            fcntl.flock(lock, fcntl.LOCK_EX)
            diagnosis = self.started(os.path.join(self.folder, "zarn-actions"), "--diagnose", "--keychain=file")
            self.assert_closed(diagnosis, "zarn-actions")
        output, errors = diagnosis.communicate(timeout=LIMIT)
        self.assertEqual((diagnosis.returncode, errors), (0, ""), output)

    def test_nor_into_the_tool_that_shows_a_secret(self):
        store_item(self.folder, self.environment, lambda command: self.as_user(*command))
        reader, writer = os.pipe()
        os.set_blocking(writer, False)
        filled = 0
        try:
            while True:
                filled += os.write(writer, b"x" * 4096)
        except BlockingIOError:
            os.set_blocking(writer, True)
        # It has the secret in its hands until somebody reads.
        tool = self.started(os.path.join(self.folder, "zarn-keychain"), "--keychain=file", "show", "ZPMA-host",
                            stdout=writer)
        os.close(writer)
        self.assert_closed(tool, "zarn-keychain")
        with open(reader, "rb") as stream:
            self.assertEqual(stream.read()[filled:].decode(), SECRET)
        self.assertEqual(tool.wait(LIMIT), 0)

    def test_without_a_home_directory_it_says_so_and_ends(self):
        del self.environment["HOME"]
        command = self.as_user(os.path.join(self.folder, "zarn-actions"))
        if not self.is_root:
            command = ["unshare", "--user", f"--map-user={self.UID}", *command]
        done = subprocess.run(command, env=self.environment, capture_output=True, text=True, timeout=LIMIT,
                              check=False)
        self.assertEqual((done.returncode, done.stdout, done.stderr),
                         (1, "", "zarn-actions: there is no home directory: set HOME\n"))


class EndTest(ProcessTest):
    def test_each_polite_signal_ends_it_as_quit_does(self):
        for number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            for arguments in ([], ["-agreedToTermsOfUse", "1"]):
                with self.subTest(signal=number, arguments=arguments):
                    process = self.start(*arguments)
                    self.assertEqual(self.end(process, number)[0::2], (0, ""))

    def test_a_signal_right_after_the_start_ends_it(self):
        process = subprocess.Popen([PROGRAM], env=self.environment, stderr=subprocess.PIPE,
                                   stdout=subprocess.DEVNULL, text=True)
        self.running.append(process)
        # Signals are caught from the moment on that the lock is there.
        while not os.path.exists(self.home + "/config/zarn-actions/zarn-actions.running"):
            self.assertIsNone(process.poll())
        self.assertEqual(self.end(process)[0::2], (0, ""))


class OneCopyTest(ProcessTest):
    def wait_until_active(self, window):
        deadline = time.monotonic() + LIMIT
        while self.xdotool("getactivewindow") != [window]:
            self.assertLess(time.monotonic(), deadline, "the window was not activated")

    def second_start(self, environment=None):
        done = self.run_program(env=environment or self.environment)
        self.assertEqual((done.returncode, done.stdout, done.stderr),
                         (0, "Zarn Actions is already running\n", ""))

    def check_raise(self, environment):
        process = self.start("-agreedToTermsOfUse", "1", env=environment)
        self.xdotool("windowminimize", "--sync", self.window)
        # The window manager may still be busy with showing it.
        deadline = time.monotonic() + LIMIT
        while self.xdotool("search", "--onlyvisible", "--name", "^Zarn Actions$") != []:
            self.assertLess(time.monotonic(), deadline, "the window was not minimised")
            self.xdotool("windowminimize", self.window)
        self.second_start(environment)
        self.assertEqual(self.visible_window(process), self.window)
        self.wait_until_active(self.window)
        self.assertEqual(self.end(process)[0::2], (0, ""))

    def test_a_second_start_raises_the_window_of_the_first(self):
        self.check_raise(self.environment)

    def test_a_second_start_brings_a_covered_window_to_the_front(self):
        first = self.start("-agreedToTermsOfUse", "1")
        window = self.window
        self.wait_until_active(window)
        cover = self.start("-agreedToTermsOfUse", "1",
                           env={**self.environment, "XDG_CONFIG_HOME": self.home + "/other"})
        self.wait_until_active(self.window)
        self.second_start()
        self.wait_until_active(window)
        for process in (cover, first):
            self.assertEqual(self.end(process)[0::2], (0, ""))

    def test_without_a_session_bus_it_does_too(self):
        self.check_raise({**self.without("DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR"),
                          "DBUS_SESSION_BUS_ADDRESS": "unix:path=/nowhere"})

    def test_a_killed_copy_is_no_obstacle(self):
        first = self.start()
        first.kill()
        first.communicate(timeout=LIMIT)
        second = self.start()
        self.assertEqual(self.end(second)[0::2], (0, ""))

    def test_copies_of_different_users_settings_live_side_by_side(self):
        first = self.start()
        other = {**self.environment, "XDG_CONFIG_HOME": self.home + "/other"}
        second = self.start(env=other)
        self.assertEqual(self.end(second)[0], 0)
        self.assertEqual(self.end(first)[0], 0)


class ConnectionTest(ProcessTest):
    """--diagnose URL against real servers, without a display."""

    def serve(self, *options):
        """The URL of a server, and the file with its authority."""
        authority = tempfile.NamedTemporaryFile(prefix="ca-")
        self.addCleanup(authority.close)
        server = subprocess.Popen(
            [os.path.join(os.path.dirname(PROGRAM), "zarn-pro-demo"), "--print-json", "--lifetime", "120", "--ca-file",
             authority.name, "--record", self.home + "/requests", *options], stdout=subprocess.PIPE, text=True)
        self.running.append(server)
        return json.loads(server.stdout.readline()), authority.name

    def diagnose(self, url, authority=None, status=1):
        environment = {**self.without("DISPLAY"), "no_proxy": "127.0.0.1,localhost"}
        if authority:
            environment["SSL_CERT_FILE"] = authority
        done = self.run_program("--diagnose", url, env=environment)
        self.assertEqual((done.returncode, done.stderr), (status, ""), done.stdout)
        self.assertRegex(done.stdout, r"\AZarn Actions \d")
        return done.stdout

    def assert_refused(self, url, cause, authority=None):
        output = self.diagnose(url, authority)
        self.assertTrue(output.endswith("\nresult           PROBLEM: " + cause + "\n"), output)
        return output

    def test_a_server_that_is_trusted_is_described_and_gets_no_request(self):
        server, authority = self.serve()
        output = self.diagnose(server["https_url"], authority, status=0)
        port = server["https_url"].rstrip("/").rsplit(":", 1)[1]
        for pattern in (r"server +https://127\.0\.0\.1:" + port, "proxy +none", r"addresses +127\.0\.0\.1",
                        r"connected to +127\.0\.0\.1 port " + port, "authorities +" + authority + r" \(SSL_CERT_FILE\), .+",
                        "TLS +TLSv1.3 / .+", "certificate +CN = .+", "  issued by +CN = .+", "  names +.*127.0.0.1.*",
                        "  valid from +.+ GMT", "  valid until +.+ GMT", "result +the server is reached and trusted"):
            self.assertRegex(output, rf"(?m)^{pattern}$")
        self.assertFalse(os.path.exists(self.home + "/requests") and os.path.getsize(self.home + "/requests"))
        # Neither settings nor keychain are touched.
        self.assertEqual([name for name in self.files() if name != "requests"], [])

    def test_each_refused_certificate_is_shown_with_its_reason(self):
        for kind, cause in (("expired", "has expired"), ("not-yet-valid", "is not valid yet; check the clock"),
                            ("wrong-name", "is for another name"), ("self-signed", "is from an unknown authority"),
                            ("good", "is from an unknown authority")):
            with self.subTest(kind):
                server, authority = self.serve("--certificate", kind)
                output = self.assert_refused(server["https_url"], "The certificate of 127.0.0.1 " + cause,
                                             None if kind == "good" else authority)
                self.assertRegex(output, r"(?m)^connected to +127\.0\.0\.1 port \d+$")
                self.assertRegex(output, r"(?m)^certificate +CN = .+$")
                self.assertRegex(output, r"(?m)^reason +.*certificate.*$")

    def test_what_is_not_reached_has_its_reason(self):
        server, _ = self.serve()
        self.running[-1].kill()
        self.running[-1].wait()
        url = server["https_url"].rstrip("/")
        self.assert_refused(url, "127.0.0.1 refused the connection on port " + url.rsplit(":", 1)[1])
        output = self.assert_refused("https://zarn.invalid:8443",
                                     "The name zarn.invalid was not found; check its spelling and the network")
        self.assertRegex(output, "(?m)^addresses +none: .+$")

    def test_what_is_no_address_is_not_tried(self):
        for url, cause in (("http://zarn.example", "http is only for servers on this computer; use https for zarn.example"),
                           (" https://zarn.example", "The server URL holds a blank"),
                           ("zarn.example:8443", "The server URL must have the form https://host:port"),
                           ("", "The server URL must have the form https://host:port"),
                           (f"https://jane:{SECRET}@zarn.example", "The server URL must have the form https://host:port")):
            with self.subTest(url):
                output = self.assert_refused(url, cause)
                self.assertNotIn("addresses", output)
                self.assertNotIn(SECRET, output)

    def test_a_full_standard_output_is_a_failure(self):
        server, authority = self.serve()
        with open("/dev/full", "w", encoding="ascii") as full:
            done = self.run_program("--diagnose", server["https_url"], stdout=full,
                                    env={**self.environment, "SSL_CERT_FILE": authority})
        self.assertEqual((done.returncode, self.one_line(done.stderr)),
                         (1, "zarn-actions: standard output cannot be written\n"))


class DiagnosisTest(ProcessTest):
    def test_all_is_well_without_a_display_and_nothing_is_left(self):
        for arguments in (["--diagnose"], ["--diagnose", "--keychain=file"]):
            with self.subTest(arguments):
                done = self.run_program(*arguments, env=self.without("DISPLAY"))
                self.assertEqual((done.returncode, done.stderr), (0, ""), done.stdout)
                self.assertRegex(done.stdout, r"(?m)^settings probe +written, read and deleted$")
                self.assertRegex(done.stdout, r"(?m)^keychain probe +written, read and deleted$")
                self.assertRegex(done.stdout, r"(?m)^result +all is well$")
                self.assertEqual([name for name in self.files() if not name.endswith(".lock")], [])

    def test_a_settings_folder_that_cannot_be_used_is_a_problem(self):
        with open(self.home + "/config", "w", encoding="ascii"):
            pass
        done = self.run_program("--diagnose", "--keychain=file")
        self.assertEqual(done.returncode, 1)
        self.assertRegex(done.stdout, r"(?m)^settings probe +PROBLEM: .+$")

    def test_a_settings_file_for_everyone_is_a_problem(self):
        folder = self.home + "/config/zarn-actions"
        os.makedirs(folder, mode=0o700)
        path = folder + "/com.zarn.ZarnActions.plist"
        with open(path, "wb") as file:
            plistlib.dump({"password": "Sesame-7741"}, file)
        os.chmod(path, 0o644)
        done = self.run_program("--diagnose", "--keychain=file")
        self.assertEqual(done.returncode, 1)
        self.assertIn(path + " (0644) can be read by other users", done.stdout)
        self.assertNotIn("Sesame-7741", done.stdout + done.stderr)

    def test_a_keyring_that_is_forced_but_absent_is_a_problem(self):
        environment = {**self.environment, "DBUS_SESSION_BUS_ADDRESS": "unix:path=/nowhere"}
        done = self.run_program("--diagnose", "--keychain=secret-service", env=environment)
        self.assertEqual(done.returncode, 1)
        self.assertRegex(done.stdout, r"(?m)^keychain probe +PROBLEM: not written: .+$")


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], *sys.argv[1:]])
