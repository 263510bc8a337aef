#!/usr/bin/env bash
# The project's version is the one line of VERSION. A few files must name it as well, each in
# its own format, with the release's date: the AppStream metainfo's newest release, the Debian
# changelog's newest entry, CHANGELOG.md's newest release, the R package's NEWS.md and the
# program's man page. CMake reads VERSION; scripts/r_package.sh stamps it into the R package.
#   scripts/bump_version.sh NEW [DATE]   sets NEW (MAJOR.MINOR.PATCH) released on DATE
#                                        (YYYY-MM-DD, default today) in all of them
#   scripts/bump_version.sh --check      fails unless they all name VERSION and one date
set -euo pipefail
export LC_ALL=C
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
metainfo=$root/resources/desktop/cz.rizikoinfarktu.RizikoInfarktu.metainfo.xml
debian=$root/resources/debian/changelog
changelog=$root/CHANGELOG.md
news=$root/r/NEWS.md
man_page=$root/app/riziko-infarktu.1

# Each file's newest version and its date, as "VERSION DATE" (DATE empty where it has none).
metainfo_release() {
  grep -m1 -oE '<release version="[^"]+" date="[^"]+"' "$metainfo" |
    sed -E 's/.*version="([^"]+)" date="([^"]+)"/\1 \2/'
}
debian_release() {
  local version date
  version=$(sed -nE '1s/^riziko-infarktu \(([^)]+)\) .*/\1/p' "$debian")
  date=$(grep -m1 -E '^ -- ' "$debian" | sed -E 's/.*>  //')
  echo "$version $(date -u -d "$date" +%F)"
}
changelog_release() {
  grep -m1 -E '^## \[[0-9]' "$changelog" | sed -E 's/^## \[([^]]+)\] - ([0-9-]+).*/\1 \2/'
}
news_release() { grep -m1 -E '^# rizikoinfarktu ' "$news" | sed -E 's/^# rizikoinfarktu ([^ ]+).*/\1/'; }
man_page_release() {
  sed -nE 's/^\.TH [^ ]+ 1 ([0-9-]+) "riziko-infarktu ([^"]+)".*/\2 \1/p' "$man_page"
}

check() {
  local version date failures=0
  version=$(<"$root/VERSION")
  date=$(changelog_release | cut -d' ' -f2)
  [[ $version =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || { echo "VERSION: not MAJOR.MINOR.PATCH: $version"; exit 1; }
  local -A found=(
    [CHANGELOG.md]="$(changelog_release)"
    [resources/debian/changelog]="$(debian_release)"
    [resources/desktop/*.metainfo.xml]="$(metainfo_release)"
    [app/riziko-infarktu.1]="$(man_page_release)"
    [r/NEWS.md]="$(news_release) $date"
  )
  for file in "${!found[@]}"; do
    if [ "${found[$file]}" != "$version $date" ]; then
      echo "$file: newest release '${found[$file]}', not '$version $date' (VERSION, CHANGELOG.md)"
      failures=$((failures + 1))
    fi
  done
  [ "$failures" -eq 0 ] && echo "version $version of $date everywhere"
  return "$failures"
}

bump() {
  local new=$1 date=${2:-$(date -u +%F)} old
  old=$(<"$root/VERSION")
  [[ $new =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || { echo "not MAJOR.MINOR.PATCH: $new" >&2; exit 2; }
  [[ $date =~ ^[0-9]{4}-[0-9]{2}-[0-9]{2}$ ]] && date -d "$date" >/dev/null 2>&1 ||
    { echo "not a date YYYY-MM-DD: $date" >&2; exit 2; }
  [ "$(printf '%s\n' "$old" "$new" | sort -V | tail -1)" = "$new" ] && [ "$new" != "$old" ] ||
    { echo "$new is not newer than $old" >&2; exit 2; }
  grep -q '^## \[Unreleased\]' "$changelog" ||
    { echo "CHANGELOG.md: no '## [Unreleased]' section to release" >&2; exit 2; }

  echo "$new" >"$root/VERSION"
  # Keep a Changelog: the unreleased changes become the release's; a new empty section on top.
  sed -i "s/^## \[Unreleased\].*/## [Unreleased]\n\n## [$new] - $date/" "$changelog"
  # AppStream lists the newest release first.
  sed -i "s|^\( *\)<releases>|&\n\1  <release version=\"$new\" date=\"$date\"/>|" "$metainfo"
  local maintainer entry
  maintainer=$(grep -m1 -E '^ -- ' "$debian" | sed -E 's/^ -- (.*>)  .*/\1/')
  entry="riziko-infarktu ($new) bookworm; urgency=medium

  * New release: the program, the batch tool, the Python module, the R package
    and the web page $new; CHANGELOG.md lists the changes.

 -- $maintainer  $(date -u -R -d "$date 12:00")
"
  printf '%s\n%s' "$entry" "$(cat "$debian")" >"$debian.new" && echo >>"$debian.new"
  mv "$debian.new" "$debian"
  printf '# rizikoinfarktu %s\n\n* The R package of Riziko infarktu %s.\n\n%s\n' "$new" "$new" \
    "$(cat "$news")" >"$news.new"
  mv "$news.new" "$news"
  sed -i -E "s/^(\.TH [^ ]+ 1 )[0-9-]+ \"riziko-infarktu [^\"]+\"/\1$date \"riziko-infarktu $new\"/" \
    "$man_page"
  check
  echo "Now write the release's changes into CHANGELOG.md, the Debian changelog and r/NEWS.md."
}

case ${1:-} in
  --check) check ;;
  '' | -*) sed -n '2,8s/^# \{0,1\}//p' "${BASH_SOURCE[0]}" >&2; exit 2 ;;
  *) bump "$@" ;;
esac
