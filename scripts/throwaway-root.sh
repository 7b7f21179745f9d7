#!/usr/bin/env bash
# Runs a command as root in a throw-away copy of this machine: every file system seen through an
# overlay whose changes go to memory, in mount and process namespaces of its own. What the
# command installs, removes or writes there (packages, users, files anywhere) is gone when it
# ends, and so is every process it started; nothing of the machine itself changes. The package
# test installs the package there, so that a copy the user installed is never touched.
#
#   throwaway-root.sh COMMAND [ARGUMENT ...]
#
# Needs root (or sudo) and overlay file systems. Changes are held in memory: for installing a
# package and running tests, not for building.
set -euo pipefail
if [ "$(id -u)" -ne 0 ]; then exec sudo "$0" "$@"; fi
[ $# -gt 0 ] || {
  echo "usage: $0 COMMAND [ARGUMENT ...]" >&2
  exit 64
}

# The namespaces' mounts vanish with them; only the empty folder they hung on stays to remove.
top=$(mktemp -d /tmp/kavo-throwaway-XXXXXX)
trap 'rmdir "$top"' EXIT

IFS= read -r -d '' inside <<'INSIDE' || true
set -euo pipefail
top=$1
shift
mount -t tmpfs -o mode=700 kavo-throwaway "$top"
root=$top/root
mkdir "$root"

# The machine's mount points, parents first; the kernel's and the devices' are bound below.
# /proc/self/mountinfo: field 5 is the mount point (octal escapes), the type follows the " - ".
# The root comes first, a mount point or not (in a chroot it is a folder).
mapfile -t points < <(awk -v top="$top" 'BEGIN { print "0\t/"; seen["/"] = 1 } {
    for (i = 7; $i != "-"; i++);
    point = $5; type = $(i + 1)
    if (point ~ "^/(proc|sys|dev)(/|$)" || index(point, top) == 1) next
    if (type ~ "^(proc|sysfs|devtmpfs|devpts|cgroup2?|autofs|binfmt_misc|fuse.*)$") next
    if (seen[point]++) next
    print (point == "/" ? 0 : gsub("/", "/", point)) "\t" point
  }' /proc/self/mountinfo | sort -n -s -k1,1 | cut -f2)
n=0
for point in "${points[@]}"; do
  point=$(printf '%b' "$point")  # \040 and the like
  case $point in *,* | *:*) echo "cannot copy $point: a comma or colon in its path" >&2; exit 1 ;; esac
  n=$((n + 1))
  mkdir -p "$top/upper$n" "$top/work$n"
  # A mount point hidden under a file, or one the copy cannot reach, is left as the copy has it.
  [ -d "$root$point" ] || [ "$point" = / ] || continue
  mount -t overlay "kavo-throwaway$n" \
    -o "lowerdir=$point,upperdir=$top/upper$n,workdir=$top/work$n" "$root$point" || {
    echo "cannot make a throw-away copy of $point" >&2
    exit 1
  }
done
mount -t proc proc "$root/proc"
mount --rbind /sys "$root/sys"
mount --rbind /dev "$root/dev"
mount -t tmpfs -o mode=1777 shm "$root/dev/shm"
# The command runs as the namespace's process 1's child: when it ends, the namespace and every
# process left in it end too.
exec chroot "$root" "$@"
INSIDE
unshare --mount --propagation private --pid --fork bash -c "$inside" bash "$top" "$@"
