# SPDX-License-Identifier: MIT
"""Registering servers in the real window, against a real TLS server."""

import datetime
import os
import re
import subprocess
import tempfile
import unittest

from screen import NotFound, wait_for
from world import (ACTIONS_SUITE, BUILD, SHARED_SUITE, STANDARD, VERSION, DemoServer, WorldTest, built,
                   current_profile, keychain_items, log_messages, settings, write_settings)


class RegistrationTest(WorldTest):
    def setUp(self):
        super().setUp()
        self.accept_terms()
        self.server = self.start_server()

    def start(self, *arguments):
        self.program = self.start_program(*arguments, server=self.server).wait_for_window()
        self.screen = self.program.screen
        return self.screen

    def fill_in(self, name, url, user, password, by_username=True):
        screen = self.screen
        screen.fill("Display Name:", name)
        screen.fill("Server URL:", url)
        if by_username and not screen.is_checked("Use username and password"):
            screen.toggle("Use username and password")
        screen.fill("Username:" if by_username else "Client ID:", user)
        screen.fill("Password:" if by_username else "Client Secret:", password, role="password text")

    def add(self, name, url, user, password, by_username=True):
        self.fill_in(name, url, user, password, by_username)
        self.screen.press("Add")
        return self.screen.alert()

    def wait_for_items(self, count):
        return wait_for(lambda: len(keychain_items()) >= count and keychain_items(), f"{count} keychain items")

    def assert_headers(self, request, expected):
        received = {name: value for name, value in request["headers"]}
        host = self.server.url.split("//")[1]
        self.assertEqual(received, {"Host": host, **expected})

    def user_agent(self):
        return f"zarn%2Dactions/{VERSION}"


class AddWithUsername(RegistrationTest):
    def test_every_byte_is_where_an_action_finds_it(self):
        self.start()
        alert = self.add("Demo", self.server.url + "/", DemoServer.USER, DemoServer.PASSWORD)
        self.assertEqual(alert.texts, ["Demo was successfully set"])
        self.assertEqual(sorted(alert.buttons), ["OK", "Quit"])
        alert.press("OK")

        shared = settings(SHARED_SUITE)["serversDict"]
        self.assertEqual(list(shared), ["Demo"])
        self.assertEqual(shared["Demo"]["server"], self.server.url + "/")
        age = datetime.datetime.utcnow() - shared["Demo"]["date"]
        self.assertLess(abs(age.total_seconds()), 120)
        actions = settings(ACTIONS_SUITE)
        self.assertEqual(actions, {"currentServer": "Demo", "username": "demo", "useUsername": 1, "saveCreds": 1})
        self.assertEqual(settings(STANDARD), {"agreedToTermsOfUse": True})

        items = self.wait_for_items(2)
        self.assertEqual(set(items), {("ZPMA-127.0.0.1", "demo"), ("ZPMA-zortcuts", "zortcuts")})
        label, secret, attributes = items[("ZPMA-127.0.0.1", "demo")]
        self.assertEqual(label, "ZPMA-127.0.0.1 (demo)")
        self.assertEqual(secret, DemoServer.PASSWORD)
        self.assertEqual(attributes["access-group"], "Q7X2M9K4TA.org.zarnie.zpshortcuts")
        self.assertEqual(
            current_profile(),
            '{"server":"%s", "username":"demo", "password":"%s", "useApiClient":"0"}'
            % (self.server.url, DemoServer.PASSWORD))

        token, version = self.server.requests()
        self.assertEqual((token["method"], token["target"]), ("POST", "/api/v1/auth/token"))
        self.assertEqual(token["body"], "")
        self.assert_headers(token, {
            "Authorization": "Basic ZGVtbzp6YXJuLWRlbW8tcGFzc3dvcmQ=", "Content-Type": "application/json",
            "Accept": "application/json", "User-Agent": self.user_agent(), "Content-Length": "0"})
        self.assertEqual((version["method"], version["target"]), ("GET", "/api/v1/zarn-pro-version"))
        bearer = dict(version["headers"])["Authorization"]
        self.assertTrue(bearer.startswith("Bearer "), bearer)
        self.assert_headers(version, {
            "Authorization": bearer, "Content-Type": "application/json", "Accept": "application/json",
            "User-Agent": self.user_agent()})

        url = self.server.url + "/"
        lookup = "[credentials.checkExisting] lookup error occurred: -25300"
        self.assertEqual(log_messages(), [
            f"[TokenDelegate.getToken] Force basic authentication on {url}: false",
            f"[TokenDelegate.getToken] Attempting to retrieve token from {url}api/v1/auth/token for version look-up",
            f"[TokenDelegate.getToken] new token created for {url}",
            f"[Zpapi.action] Attempting GET on {url}api/v1/zarn-pro-version.",
            "[TokenDelegate.getVersion] Zarn Pro Version: 11.40.0-t1712",
            f"[TokenDelegate.getVersion] {url} set to use Bearer Token",
            lookup, lookup])
        self.assertEqual(self.program.output(), "[viewDidLoad] username: 0\n")
        self.assertEqual(self.program.errors(), "")

        self.assertEqual(self.screen.choices(), ["Demo", "", "Add Server..."])
        self.assertTrue(self.screen.is_button_enabled("Quit"))
        self.assertTrue(self.screen.is_button_enabled("Set"))
        self.assertFalse(self.screen.is_editable("Server URL:"))


    @staticmethod
    def python_of(document):
        """The program in one of our documents."""
        path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../docs", document)
        with open(path, encoding="utf-8") as file:
            return re.search(r"```python\n(.*?)```", file.read(), re.DOTALL).group(1)

    def test_other_programs_read_what_the_window_just_wrote(self):
        self.start()
        self.add("Demo", self.server.url + "/", DemoServer.USER, DemoServer.PASSWORD).press("OK")
        self.wait_for_items(2)
        environment = {**os.environ, "PATH": BUILD + ":" + os.environ["PATH"]}
        reader = self.python_of("for-actions.md")
        read = subprocess.run(["/usr/bin/python3", "-c", reader], capture_output=True, text=True,
                              env=environment, check=True)
        added = settings(SHARED_SUITE)["serversDict"]["Demo"]["date"]
        self.assertEqual(read.stdout, f"Demo: {self.server.url}/, added {added} UTC\n"
                                      f"current: {self.server.url} demo ******** username\n")
        for key, value in (("currentServer", "Demo"), ("username", "demo"), ("useUsername", "1")):
            shown = subprocess.run([built("zarn-defaults"), "read", ACTIONS_SUITE, key], capture_output=True,
                                   text=True, check=True)
            self.assertEqual(shown.stdout, value + "\n")
        shown = subprocess.run([built("zarn-keychain"), "show", "ZPMA-127.0.0.1", "demo"], capture_output=True,
                               text=True, check=True)
        self.assertEqual(shown.stdout, DemoServer.PASSWORD)

        # The guide's action, beside the reader, as an API client too.
        with tempfile.TemporaryDirectory() as folder:
            for name, program in (("reader", reader), ("action", self.python_of("guide.md"))):
                with open(os.path.join(folder, name + ".py"), "w", encoding="utf-8") as file:
                    file.write(program)
            environment.update(SSL_CERT_FILE=self.server.ca_file, no_proxy="127.0.0.1", PYTHONDONTWRITEBYTECODE="1")
            action = ["/usr/bin/python3", os.path.join(folder, "action.py")]
            expected = f"{self.server.url} runs 11.40.0-t1712\n"
            self.assertEqual(subprocess.run(action, stdout=subprocess.PIPE, text=True, env=environment,
                                            check=True).stdout, expected)
            self.screen.choose("Add Server...")
            self.add("Client", self.server.url, DemoServer.CLIENT, DemoServer.SECRET, by_username=False).press("OK")
            wait_for(lambda: '"useApiClient":"1"}' in (current_profile() or ""), "the API client's profile")
            self.assertEqual(subprocess.run(action, stdout=subprocess.PIPE, text=True, env=environment,
                                            check=True).stdout, expected)


class AddWithApiClient(RegistrationTest):
    def test_the_form_travels_verbatim_and_the_entry_has_its_own_prefix(self):
        self.start()
        alert = self.add("Client", self.server.url, DemoServer.CLIENT, DemoServer.SECRET, by_username=False)
        self.assertEqual(alert.texts, ["Client was successfully set"])
        alert.press("OK")
        token = self.server.requests()[0]
        self.assertEqual((token["method"], token["target"]), ("POST", "/api/oauth/token"))
        self.assertEqual(
            token["body"],
            "grant_type=client_credentials&client_id=demo-client&client_secret=demo-client-secret")
        self.assert_headers(token, {
            "Content-Type": "application/x-www-form-urlencoded", "Accept": "application/json",
            "User-Agent": self.user_agent(), "Content-Length": str(len(token["body"]))})
        items = self.wait_for_items(2)
        self.assertEqual(
            set(items), {("zortcuts-apiClient-127.0.0.1", "demo-client"), ("ZPMA-zortcuts", "zortcuts")})
        self.assertIn('"useApiClient":"1"}', current_profile())
        self.assertEqual(settings(ACTIONS_SUITE).get("useUsername"), None)


class Failures(RegistrationTest):
    def test_a_wrong_password_is_told_with_its_status(self):
        screen = self.start()
        alert = self.add("Demo", self.server.url, DemoServer.USER, "wrong")
        self.assertEqual(alert.texts, ["Failed to authenticate. HTTP status code: 401"])
        alert.press("OK")
        self.assertEqual(
            log_messages()[-1], "LoginVC.updateServerInfo] Failed to authenticate to 127.0.0.1.  Response error: 401.")
        self.assertEqual(settings(SHARED_SUITE), {"serversDict": {}})
        self.assertEqual(keychain_items(), {})
        self.assertTrue(screen.is_editable("Server URL:"))
        self.assertTrue(screen.is_button_enabled("Add"))
        self.assertTrue(screen.is_button_enabled("Cancel"))

    def test_an_unreachable_server_is_told_and_its_url_can_be_mended(self):
        screen = self.start()
        alert = self.add("Demo", "https://127.0.0.1:1", DemoServer.USER, DemoServer.PASSWORD)
        self.assertEqual(alert.texts, ["Failed to connect to 127.0.0.1"])
        alert.press("OK")
        self.assertEqual(
            log_messages()[-1],
            "[LoginVC.updateServerInfo] failed to connect to 127.0.0.1.  Verify url and port.")
        self.assertTrue(screen.is_editable("Server URL:"))
        screen.fill("Server URL:", self.server.url)
        screen.press("Add")
        self.assertEqual(screen.alert().texts, ["Demo was successfully set"])
        screen.alert().press("OK")

    def test_a_version_that_cannot_be_read_is_told_and_nothing_is_saved(self):
        screen = self.start()
        self.server.fault(path="/api/v1/zarn-pro-version", status="500")
        alert = self.add("Demo", self.server.url, DemoServer.USER, DemoServer.PASSWORD)
        self.assertEqual(alert.texts, ["Attention", f"Failed to get version information from {self.server.url}"])
        self.assertEqual(alert.buttons, ["OK"])
        alert.press("OK")
        wait_for(lambda: screen.is_button_enabled("Add"), "the button to come back")
        self.assertEqual(settings(SHARED_SUITE), {"serversDict": {}})

    def test_a_blank_name_takes_the_host_on_ok(self):
        self.start()
        alert = self.add("", self.server.url, DemoServer.USER, DemoServer.PASSWORD)
        self.assertEqual(alert.texts, ["Attention:", "Display name cannot be blank.\nUse 127.0.0.1?"])
        self.assertEqual(sorted(alert.buttons), ["Cancel", "OK"])
        alert.press("OK")
        self.assertEqual(self.screen.alert().texts, ["127.0.0.1 was successfully set"])
        self.screen.alert().press("OK")
        self.assertEqual(list(settings(SHARED_SUITE)["serversDict"]), ["127.0.0.1"])

    def test_a_blank_name_stops_on_cancel_with_the_spinner_running(self):
        self.start()
        alert = self.add("", self.server.url, DemoServer.USER, DemoServer.PASSWORD)
        alert.press("Cancel")
        self.assertTrue(self.screen.shows("progress bar", "Validating"))
        self.assertFalse(self.screen.is_button_enabled("Cancel"))
        self.assertTrue(self.screen.is_button_enabled("Add"))
        self.assertEqual(self.server.requests(), [])

    def test_quit_in_the_result_alert_ends_the_program_with_everything_written(self):
        self.start()
        self.add("Demo", self.server.url, DemoServer.USER, DemoServer.PASSWORD)
        alert = self.screen.alert()
        try:
            alert.press("Quit")
        except NotFound:
            pass  # The process may be gone before its window says so.
        self.assertEqual(self.program.ended(), 0)
        self.assertEqual(len(keychain_items()), 2)
        self.assertEqual(list(settings(SHARED_SUITE)["serversDict"]), ["Demo"])


class Profiles(RegistrationTest):
    def test_set_again_changes_neither_the_url_nor_the_date(self):
        self.start()
        self.add("Demo", self.server.url, DemoServer.USER, DemoServer.PASSWORD).press("OK")
        self.wait_for_items(2)
        before = settings(SHARED_SUITE)
        self.server.reset()
        self.screen.press("Set")
        alert = self.screen.alert()
        self.assertEqual(alert.texts, ["Demo was successfully set"])
        alert.press("OK")
        self.assertEqual(settings(SHARED_SUITE), before)
        self.assertEqual([request["target"] for request in self.server.requests()], ["/api/v1/auth/token"])
        self.assertEqual(
            log_messages()[-1],
            f"[TokenDelegate.getVersion] call token refresh process for {self.server.url}")

    def test_a_restart_shows_the_profile_with_its_password_from_the_keychain(self):
        self.start()
        self.add("Demo", self.server.url, DemoServer.USER, DemoServer.PASSWORD).press("OK")
        self.wait_for_items(2)
        self.program.end()
        screen = self.start()
        self.assertEqual(screen.choices(), ["Demo", "", "Add Server..."])
        self.assertFalse(screen.shows("text", "Server URL:"))
        screen.press("show username/password fields")
        self.assertEqual(screen.text("Server URL:"), self.server.url)
        self.assertEqual(screen.text("Username:"), DemoServer.USER)
        self.assertEqual(settings(ACTIONS_SUITE)["hideCreds"], 1)
        screen.press("Set")
        self.assertEqual(screen.alert().texts, ["Demo was successfully set"])
        screen.alert().press("OK")

    def store(self, count):
        start = datetime.datetime(2024, 1, 1)
        write_settings(SHARED_SUITE, {"serversDict": {
            f"Server {i:02}": {"server": f"https://s{i}.example", "date": start + datetime.timedelta(days=i)}
            for i in range(count)}})

    def test_alt_removes_a_profile_after_asking(self):
        self.store(3)
        write_settings(ACTIONS_SUITE, {"currentServer": "Server 01", "username": "admin"})
        screen = self.start()
        screen.choose("Server 02", modifier="alt")
        alert = screen.alert()
        self.assertEqual(alert.texts, ["Are you sure you want to remove Server 02 from the list?"])
        self.assertEqual(sorted(alert.buttons), ["Cancel", "OK"])
        alert.press("Cancel")
        self.assertEqual(len(settings(SHARED_SUITE)["serversDict"]), 3)
        screen.choose("Server 02", modifier="alt")
        screen.alert().press("OK")
        self.assertEqual(list(settings(SHARED_SUITE)["serversDict"]), ["Server 00", "Server 01"])
        self.assertEqual(screen.choices(), ["Server 00", "Server 01", "", "Add Server..."])
        self.assertEqual(settings(ACTIONS_SUITE)["username"], "admin")

    def test_of_forty_profiles_the_oldest_makes_room(self):
        self.store(40)
        write_settings(ACTIONS_SUITE, {"currentServer": "Server 39"})
        screen = self.start()
        self.assertEqual(len(settings(SHARED_SUITE)["serversDict"]), 40)
        self.assertEqual(len(screen.choices()), 39 + 2)
        screen.choose("Add Server...")
        self.add("New", self.server.url, DemoServer.USER, DemoServer.PASSWORD).press("OK")
        names = list(settings(SHARED_SUITE)["serversDict"])
        self.assertEqual(len(names), 40)
        self.assertIn("New", names)
        self.assertNotIn("Server 00", names)
        self.assertIn("Server 01", names)


if __name__ == "__main__":
    unittest.main()
