#!/usr/bin/env python3
"""Registers COUNT players on a running raid_server and writes the first KEEP
of them (name, device id, user id; one per line) to OUT for the load scripts.

usage: populate.py BASE_URL COUNT KEEP OUT [PREFIX]

The server must allow that many registrations from one address and device
(--register-per-address, --register-per-device): run it for this step only
with the limits raised. Names are PREFIX plus a number, at most 6 characters.
"""
import http.client
import json
import sys
import threading
import urllib.parse

MAX_PLAYERS = 1_000_000  # names are a letter and up to five digits
THREADS = 8


def main():
    base, count, keep, out = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
    prefix = sys.argv[5] if len(sys.argv) > 5 else "p"
    if not 0 < count <= MAX_PLAYERS // 10 or not 0 <= keep <= count or len(prefix) != 1:
        sys.exit(f"populate.py: COUNT must be 1..{MAX_PLAYERS // 10}, KEEP 0..COUNT, PREFIX one letter")
    url = urllib.parse.urlsplit(base)
    kept = [None] * keep
    failures = []

    def work(first):
        conn = http.client.HTTPConnection(url.hostname, url.port, timeout=30)
        for i in range(first, count, THREADS):
            name = f"{prefix}{i:05d}"
            device = f"load-{prefix}-{i}"
            body = json.dumps({"uniqueId": device, "userName": name})
            conn.request("POST", url.path + "/user/register", body, {"Content-Type": "application/json"})
            reply = conn.getresponse()
            data = reply.read()
            if reply.status != 200:
                failures.append(f"{name}: HTTP {reply.status} {data[:200]!r}")
                return
            if i < keep:
                kept[i] = f"{name} {device} {json.loads(data)['userId']}"
        conn.close()

    threads = [threading.Thread(target=work, args=(t,)) for t in range(THREADS)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    if failures:
        sys.exit("populate.py: registration failed: " + failures[0])
    with open(out, "w") as f:
        f.write("\n".join(kept) + ("\n" if kept else ""))


if __name__ == "__main__":
    main()
