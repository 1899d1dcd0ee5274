#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks the desktop metadata with the desktop's own validators:
#   metadata_test.sh DESKTOP_ENTRY METAINFO MIME_XML
# The desktop entry and the metainfo pass with no error and no warning; the MIME type is read
# by shared-mime-info and maps *.quillfold to application/x-quillfold.
set -uo pipefail
entry="$1" metainfo="$2" mime="$3"
failed=0

fail() {
  echo "FAIL: $*" >&2
  failed=1
}

# desktop-file-validate prints every error, warning and hint and is silent on a clean entry.
report="$(desktop-file-validate "$entry" 2>&1)" || fail "desktop-file-validate failed"
[ -z "$report" ] || fail "desktop-file-validate: $report"

report="$(appstreamcli validate --no-net --no-color "$metainfo" 2>&1)" ||
  fail "appstreamcli validate failed"
grep -E '^[EW]:' <<<"$report" && fail "appstreamcli validate: errors or warnings above"
echo "$report"
# What software centres show and the validator only hints at when it is missing.
for element in '<name>' '<summary>' '<description>' '<launchable type="desktop-id">' \
  '<content_rating type=' '<release version=' '<project_license>' '<metadata_license>' \
  '<url type="homepage">https://'; do
  grep -qF "$element" "$metainfo" || fail "the metainfo has no $element"
done

database="$(mktemp -d)"
trap 'rm -rf "$database"' EXIT
mkdir "$database/packages"
cp "$mime" "$database/packages/"
update-mime-database "$database" >"$database/log" 2>&1 ||
  fail "update-mime-database refused $mime: $(cat "$database/log")"
grep -qx '50:application/x-quillfold:\*\.quillfold' "$database/globs2" ||
  fail "no glob *.quillfold for application/x-quillfold in $(cat "$database/globs2")"
grep -qs 'sub-class-of type="text/plain"' "$database/application/x-quillfold.xml" ||
  fail "application/x-quillfold is not a kind of text/plain"

[ "$failed" -eq 0 ] && echo "desktop entry, metainfo and MIME type are valid"
exit "$failed"
