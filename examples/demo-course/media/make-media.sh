#!/usr/bin/env bash
# Makes the demo course's media from GStreamer's test sources, so that no
# binary is kept in the repository: a short AVI (a moving ball, MPEG-4 part 2
# or, without the libav plugins, MJPEG, with a PCM sound track) and a WAV
# sound. Usage: make-media.sh <output folder>
set -euo pipefail
out=${1:?output folder}
mkdir -p "$out"

if gst-inspect-1.0 avenc_mpeg4 >/dev/null 2>&1; then
  encoder=(avenc_mpeg4 bitrate=250000)
else
  encoder=(jpegenc quality=60)
fi

# Five seconds at 15 frames a second; the sound track is a quiet tone.
gst-launch-1.0 -q -e \
  videotestsrc pattern=ball num-buffers=75 \
  ! video/x-raw,width=320,height=240,framerate=15/1 ! videoconvert ! "${encoder[@]}" ! queue ! mux. \
  audiotestsrc wave=sine freq=440 volume=0.2 num-buffers=50 samplesperbuffer=2205 \
  ! audio/x-raw,rate=22050,channels=1,format=S16LE ! queue ! mux. \
  avimux name=mux ! filesink location="$out/video.avi.part"
mv "$out/video.avi.part" "$out/video.avi"

# Two seconds of a chime: two tones one after the other.
gst-launch-1.0 -q -e \
  audiotestsrc wave=sine freq=880 volume=0.3 num-buffers=10 samplesperbuffer=2205 \
  ! audio/x-raw,rate=22050,channels=1,format=S16LE ! concat name=c ! wavenc \
  ! filesink location="$out/sound.wav.part" \
  audiotestsrc wave=sine freq=660 volume=0.3 num-buffers=10 samplesperbuffer=2205 \
  ! audio/x-raw,rate=22050,channels=1,format=S16LE ! c.
mv "$out/sound.wav.part" "$out/sound.wav"
