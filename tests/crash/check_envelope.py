#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Checks one crash report request as a server of the envelope protocol would take it, with
the protocol vendor's own parsers (Debian's python3-sentry-sdk).

    check_envelope.py REQUEST_DIR DSN

REQUEST_DIR holds `head.json` (method, path and headers, names in lower case) and `body`
(the body as it came over the wire). Exits 0 when the request is taken, else prints why and
exits 1."""

import gzip
import json
import sys
from pathlib import Path

from sentry_sdk.envelope import Envelope
from sentry_sdk.utils import Dsn


def auth_fields(header):
    """The fields of an X-Sentry-Auth header, parsed as the servers parse it."""
    scheme, _, rest = header.partition(" ")
    if scheme.lower() != "sentry":
        raise ValueError("not a Sentry auth header: " + header)
    fields = {}
    for part in rest.split(","):
        key, _, value = part.strip().partition("=")
        fields[key] = value
    return fields


def frame_addresses(event):
    for exception in event.get("exception", {}).get("values", []):
        for frame in exception.get("stacktrace", {}).get("frames", []):
            yield int(frame["instruction_addr"], 16)


def uncovered(event):
    """The frame addresses that no debug image covers."""
    images = event.get("debug_meta", {}).get("images", [])
    spans = [(int(i["image_addr"], 16), int(i["image_addr"], 16) + int(i["image_size"]))
             for i in images]
    return [hex(a) for a in frame_addresses(event)
            if not any(start <= a < end for start, end in spans)]


def check(request_dir, dsn_text):
    head = json.loads((request_dir / "head.json").read_text())
    headers = head["headers"]
    dsn = Dsn(dsn_text)
    problems = []
    if head["method"] != "POST" or head["path"] != "/api/%s/envelope/" % dsn.project_id:
        problems.append("posted to %s %s" % (head["method"], head["path"]))
    if headers.get("content-type") != "application/x-sentry-envelope":
        problems.append("content type " + str(headers.get("content-type")))
    body = (request_dir / "body").read_bytes()
    if headers.get("content-encoding") == "gzip":
        body = gzip.decompress(body)
    ours = auth_fields(headers.get("x-sentry-auth", ""))
    theirs = auth_fields(dsn.to_auth(ours.get("sentry_client", "")).to_header())
    for key in ("sentry_key", "sentry_version", "sentry_client"):
        if ours.get(key) != theirs.get(key):
            problems.append("auth %s is %r, not %r" % (key, ours.get(key), theirs.get(key)))
    envelope = Envelope.deserialize(body)
    if envelope.headers.get("dsn") != dsn_text:
        problems.append("envelope dsn " + str(envelope.headers.get("dsn")))
    event = envelope.get_event()
    if event is None:
        problems.append("no event item")
    else:
        if not list(frame_addresses(event)):
            problems.append("no frames")
        missing = uncovered(event)
        if missing:
            problems.append("no debug image covers " + ", ".join(missing))
    for problem in problems:
        print(problem)
    return not problems


if __name__ == "__main__":
    sys.exit(0 if check(Path(sys.argv[1]), sys.argv[2]) else 1)
