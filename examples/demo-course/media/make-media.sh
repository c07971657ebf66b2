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
# The player stretches a picture to 985 x 675 and the 640 x 480 panel shows
# its middle only: the ball moves inside that middle (208 x 156 of 328 x 224)
# and the black border around it is what the panel cuts off, or the picture
# would stand still for seconds while the ball is out of sight.
gst-launch-1.0 -q -e \
  videotestsrc pattern=ball num-buffers=75 \
  ! video/x-raw,width=208,height=156,framerate=15/1 \
  ! videobox left=-60 right=-60 top=-34 bottom=-34 fill=black ! videoconvert ! "${encoder[@]}" ! queue ! mux. \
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
