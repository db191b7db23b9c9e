#!/bin/sh
# Times the README's first command on a fresh Debian 12 machine: a
# debootstrap root of bookworm, the tree copied in, scripts/run.sh run as
# root inside it, from the command's start to the main window being mapped
# on an Xvfb of this machine, reached through the X socket. Then it prints
# where the time went: each apt-get install (from apt's history log), the
# build (from Ninja's log, the recordings' step apart), and the load of the
# machine.
#   bench/fresh_root.sh WORK_DIR [CPUS]
# WORK_DIR keeps the pristine root as base.tar (made on the first run, from
# debootstrap's default mirror) and the root of each run; CPUS is the
# taskset list the root runs on (default 0-3: a four-processor machine, so
# nproc and with it the build's jobs are 4). Needs debootstrap, Xvfb and
# xdotool; run as root.
set -eu
tree=$(cd "$(dirname "$0")/.." && pwd)
work=$1
cpus=${2:-0-3}
mkdir -p "$work"
work=$(cd "$work" && pwd)

if [ ! -f "$work/base.tar" ]; then
    rm -rf "$work/base"
    debootstrap bookworm "$work/base" >"$work/debootstrap.log"
    tar -C "$work/base" -cf "$work/base.tar.part" . && mv "$work/base.tar.part" "$work/base.tar"
    rm -rf "$work/base"
fi

root="$work/root"
display=""
xvfb=""
job=""
cleanup() {
    [ -n "$job" ] && kill -TERM -- "-$job" 2>/dev/null || true
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
    for m in tmp/.X11-unix dev/shm dev/pts proc; do
        mountpoint -q "$root/$m" && umount -l "$root/$m"
    done
    return 0
}
trap cleanup EXIT INT TERM

rm -rf "$root"
mkdir -p "$root"
tar -C "$root" -xf "$work/base.tar"
cp /etc/resolv.conf "$root/etc/resolv.conf"
mkdir -p "$root/quorvel"
# The tree as it is checked out, new and changed files included, no builds.
(cd "$tree" && git ls-files -z --cached --others --exclude-standard |
    xargs -0 sh -c 'for f; do [ -e "$f" ] && printf "%s\0" "$f"; done' sh |
    tar --null -T - -cf -) | tar -C "$root/quorvel" -xf -

mount -t proc proc "$root/proc"
mount -t devpts -o newinstance,ptmxmode=0666 devpts "$root/dev/pts"
mount -t tmpfs tmpfs "$root/dev/shm"
mkdir -p "$root/tmp/.X11-unix"

# An X server of this machine, whose socket the root sees.
fifo="$work/displayfd"
rm -f "$fifo"
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fifo" 2>"$work/xvfb.log" &
xvfb=$!
read -r display <"$fifo"
rm -f "$fifo"
mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix"

echo "load before: $(cat /proc/loadavg), processors $(nproc) (root on $cpus)"
start=$(date +%s.%N)
setsid taskset -c "$cpus" chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin \
    HOME=/root LANG=C.UTF-8 TERM=dumb DISPLAY=":$display" \
    /bin/sh -c 'cd /quorvel && exec scripts/run.sh' >"$work/run.log" 2>&1 &
job=$!
# The main window is mapped when xdotool finds it viewable. The machine's
# load average is sampled every 5 s meanwhile.
loads=""
polls=0
while ! DISPLAY=":$display" xdotool search --onlyvisible --classname '^quorvel$' >/dev/null 2>&1; do
    if ! kill -0 "$job" 2>/dev/null; then
        tail -n 30 "$work/run.log" >&2
        echo "scripts/run.sh ended before the window was mapped" >&2
        exit 1
    fi
    [ $((polls % 50)) -eq 0 ] && loads="$loads $(cut -d' ' -f1 /proc/loadavg)"
    polls=$((polls + 1))
    sleep 0.1
done
end=$(date +%s.%N)
echo "load after:  $(cat /proc/loadavg)"
echo "$loads" | tr ' ' '\n' | sed '/^$/d' | sort -n |
    awk '{ v[NR] = $1; sum += $1 } END { printf "load during: %.0f to %.0f, median %.0f, mean %.0f (%d samples)\n", v[1], v[NR], v[int((NR + 1) / 2)], sum / NR, NR }'
echo "to the window: $(awk "BEGIN { printf \"%.1f\", $end - $start }") s"

# Where the time went.
seconds() { date -d "$1" +%s; }
history="$root/var/log/apt/history.log"
apt_start=$(sed -n 's/^Start-Date: //p' "$history" | head -n1)
echo "apt-get update and the first download: $(($(seconds "$apt_start") - ${start%.*})) s"
# One line for each apt-get install: scripts/run.sh runs a second beside
# the build.
sed -n 's/^Start-Date: //p' "$history" | while read -r from; do
    to=$(sed -n "/^Start-Date: $from\$/,/^End-Date: /s/^End-Date: //p" "$history")
    count=$(sed -n "/^Start-Date: $from\$/,/^End-Date: /s/^Install: //p" "$history" | grep -o '), \|)$' | wc -l)
    echo "apt-get install from $(($(seconds "$from") - ${start%.*})) s: $(($(seconds "$to") - $(seconds "$from"))) s, $count packages"
done
# One line per output: a step that makes two counts once, by its command's hash.
awk -F '\t' 'NR > 1 && !seen[$5]++ {
        if (first == "" || $1 < first) first = $1
        if ($2 > last) last = $2
        if ($4 ~ /quorvel_recordings$/) rec = ($2 - $1) / 1000
        if ($4 ~ /QuorvelSans-Regular.ttf$/) faces = ($2 - $1) / 1000
        cpu += ($2 - $1) / 1000; steps++
    }
    END { printf "build: %.1f s for %d steps (%.1f s of steps summed), recordings %.1f s of it, faces %.1f s\n",
          (last - first) / 1000, steps, cpu, rec, faces }' "$root/quorvel/build/.ninja_log"
