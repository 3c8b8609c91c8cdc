#!/usr/bin/env python3
"""scripts/run without a display, as its user and as anyone else on the machine meet it.

Starts scripts/run headless with the program already built, reads the address it prints,
and checks that the VNC server offers no way in without a password ("None" is not among
its security types), that a wrong password is refused and the printed one accepted, and
that the X server refuses a client without the run's cookie. Then it ends scripts/run
with a signal, to its process group or to the script alone, and checks that nothing it
started is left (its X server, VNC server, web bridge, Wine's server and programs): every
process carries a mark in its environment that only this run's processes have.

    tests/scripts/run_session.py BUILD_DIR

Exit status 0 passed, 1 failed, 77 skipped (a tool is missing; in CI, with CI set and not
"false", that fails instead, as does a password that cannot be tried for want of DES).
"""
import os
import re
import secrets
import shutil
import signal
import socket
import subprocess
import sys
import time
import urllib.request

TOP = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
failures = []


def fail(message):
    print("FAIL: " + message, flush=True)
    failures.append(message)


def skip(reason):
    ci = os.environ.get("CI", "")
    if ci and ci != "false":
        print(f"FAIL: {reason} (CI runs every test)")
        sys.exit(1)
    print(f"SKIP: {reason}")
    sys.exit(77)


def patience():
    if os.environ.get("GUI_PATIENCE"):
        return int(os.environ["GUI_PATIENCE"])
    road = subprocess.run([os.path.join(TOP, "scripts/with-i386"), "--road"], capture_output=True, text=True)
    return 3 if road.stdout.strip() == "native" else 9


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def marked(mark):
    """The processes whose environment carries the mark: pid -> command line."""
    found = {}
    needle = ("FIG_RUN_TEST_MARK=" + mark).encode() + b"\0"
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/environ", "rb") as f:
                if needle not in f.read() + b"\0":
                    continue
            with open(f"/proc/{entry}/cmdline", "rb") as f:
                found[int(entry)] = f.read().replace(b"\0", b" ").decode(errors="replace").strip()
        except OSError:
            pass
    return found


def wait_for(limit, what, condition):
    deadline = time.monotonic() + limit
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(0.5)
    fail(f"timed out after {limit:.0f} s waiting for: {what}")
    return None


def vnc_des(password, challenge):
    """The VNC authentication answer, or None where no DES is at hand here."""
    try:
        try:
            from cryptography.hazmat.decrepit.ciphers.algorithms import TripleDES
        except ImportError:
            from cryptography.hazmat.primitives.ciphers.algorithms import TripleDES
        from cryptography.hazmat.primitives.ciphers import Cipher, modes
    except ImportError:
        return None
    # VNC takes the password's bits of each byte in reverse order as the key.
    key = bytes(int(f"{b:08b}"[::-1], 2) for b in password.encode()[:8].ljust(8, b"\0"))
    encryptor = Cipher(TripleDES(key * 3), modes.ECB()).encryptor()
    return encryptor.update(challenge) + encryptor.finalize()


def recv_exactly(sock, n):
    data = b""
    while len(data) < n:
        chunk = sock.recv(n - len(data))
        if not chunk:
            raise ConnectionError("the server closed the connection")
        data += chunk
    return data


def rfb_attempt(port, password):
    """Security types the server offers, and the result of VNC authentication with the
    password (None: answers with a wrong response; the result word, 0 when accepted)."""
    with socket.create_connection(("127.0.0.1", port), timeout=20) as s:
        version = recv_exactly(s, 12)
        if not version.startswith(b"RFB "):
            raise ConnectionError(f"not a VNC greeting: {version!r}")
        s.sendall(version)
        count = recv_exactly(s, 1)[0]
        if count == 0:
            raise ConnectionError("the server offered no security type")
        types = list(recv_exactly(s, count))
        if 2 not in types:
            return types, None
        s.sendall(bytes([2]))
        challenge = recv_exactly(s, 16)
        if password is None:
            answer = bytes(16)
        else:
            answer = vnc_des(password, challenge)
            if answer is None:
                return types, "no DES"
        s.sendall(answer)
        return types, int.from_bytes(recv_exactly(s, 4), "big")


def check_session(url, mark):
    password = re.search(r"[?&]password=([A-Za-z0-9]+)", url)
    if not password:
        fail(f"the printed address carries no password: {url}")
        return
    password = password.group(1)
    web_port = int(re.search(r"http://127\.0\.0\.1:(\d+)/", url).group(1))
    xvfb = [c for c in marked(mark).values() if c.startswith("Xvfb ")]
    if not xvfb:
        fail("no X server of this run found")
        return
    display = re.search(r"Xvfb :(\d+)", xvfb[0]).group(1)
    auth = re.search(r"-auth (\S+)", xvfb[0])
    if not auth:
        fail(f"the X server runs without an access cookie: {xvfb[0]}")
    else:
        env = dict(os.environ, DISPLAY=":" + display, XAUTHORITY="/dev/null")
        probe = ["xdotool", "getdisplaygeometry"]
        if subprocess.run(probe, env=env, capture_output=True).returncode == 0:
            fail("the X server takes a client without the cookie")
        env["XAUTHORITY"] = auth.group(1)
        if subprocess.run(probe, env=env, capture_output=True).returncode != 0:
            fail("the X server refuses the run's own cookie")
    vnc_port = 5900 + int(display)
    try:
        types, result = rfb_attempt(vnc_port, None)
        if 1 in types:
            fail(f"the VNC server offers security type 1, None (offered: {types})")
        if 2 not in types:
            fail(f"the VNC server offers no password authentication (offered: {types})")
        elif result == 0:
            fail("the VNC server accepted a wrong password")
        types, result = rfb_attempt(vnc_port, password)
        if result == "no DES":
            ci = os.environ.get("CI", "")
            if ci and ci != "false":
                fail("no DES here (python3-cryptography, which scripts/test installs): the printed "
                     "password itself was not tried (CI runs every check)")
            else:
                print("note: no DES here (python3-cryptography): the printed password itself was not tried")
        elif result != 0:
            fail(f"the VNC server refused the printed password (result {result})")
    except (OSError, ConnectionError) as e:
        fail(f"VNC conversation on port {vnc_port}: {e}")
    try:
        with urllib.request.urlopen(f"http://127.0.0.1:{web_port}/vnc.html", timeout=20) as page:
            if page.status != 200:
                fail(f"the noVNC page answers {page.status}")
    except OSError as e:
        fail(f"the noVNC page: {e}")


def run_case(build, how, sig, limit, check_security):
    mark = secrets.token_hex(8)
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "XAUTHORITY")}
    env.update(FIG_RUN_BUILT=build, NOVNC_PORT=str(free_port()), FIG_RUN_TEST_MARK=mark,
               WINEPREFIX=os.path.join(build, "wpfx-run-test"))
    print(f"== scripts/run ended by {signal.Signals(sig).name} to {how}", flush=True)
    # Started as a caller that ignores SIGPIPE starts it (this Python does): a pipe cut
    # short inside the script then shows as a write error, not as a silent end.
    run = subprocess.Popen([os.path.join(TOP, "scripts/run")], env=env, stdin=subprocess.DEVNULL,
                           stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                           start_new_session=True, restore_signals=False)
    url = None
    deadline = time.monotonic() + limit
    for line in run.stdout:
        print("   " + line.rstrip(), flush=True)
        if re.search(r"write error|Broken pipe", line):
            fail(f"scripts/run wrote into a closed pipe: {line.strip()}")
        found = re.search(r"open (http://\S+)", line)
        if found:
            url = found.group(1)
            break
        if time.monotonic() > deadline:
            break
    if not url:
        fail("scripts/run printed no address")
    else:
        if check_security:
            check_session(url, mark)
        # Wine's programs up: the program itself (not a script that names it) and the
        # prefix's server.
        wait_for(limit, "the program running under Wine", lambda: any(
            "figmantle.exe" in c and os.path.basename(c.split()[0]) not in ("bash", "sh")
            for c in marked(mark).values()))
        wait_for(limit, "the prefix's wineserver", lambda: any(
            "wineserver" in c for c in marked(mark).values()))
    if how == "process group":
        os.killpg(run.pid, sig)
    else:
        os.kill(run.pid, sig)
    left = marked(mark)
    deadline = time.monotonic() + limit
    while left and time.monotonic() < deadline:
        time.sleep(0.5)
        left = marked(mark)
    if left:
        fail(f"{len(left)} processes left {limit:.0f} s after {signal.Signals(sig).name} to {how}:")
        for pid, command in sorted(left.items()):
            print(f"   {pid} {command}")
            try:
                os.kill(pid, signal.SIGKILL)
            except OSError:
                pass
    try:
        run.wait(timeout=10)
    except subprocess.TimeoutExpired:
        run.kill()
    run.stdout.close()


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    build = os.path.abspath(sys.argv[1])
    for tool in ("Xvfb", "x11vnc", "websockify", "xauth", "xdotool"):
        if not shutil.which(tool):
            skip(f"{tool} is not installed (scripts/setup x11vnc novnc websockify xauth)")
    if not os.path.isdir("/usr/share/novnc"):
        skip("noVNC is not installed (scripts/setup novnc)")
    if not os.path.exists(os.path.join(build, "figmantle.exe")):
        skip(f"no figmantle.exe in {build}")
    # Each step's limit is an idle machine's times the patience; the first start of a
    # fresh prefix takes longest.
    limit = 40 * patience()
    run_case(build, "process group", signal.SIGTERM, limit, True)
    run_case(build, "the script alone", signal.SIGHUP, limit, False)
    run_case(build, "process group", signal.SIGINT, limit, False)
    if failures:
        return 1
    print("scripts/run's session: all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
