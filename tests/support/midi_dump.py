"""Prints a MIDI file as mido reads it, one fact a line, for the C++ tests:

  format 1
  division 960
  tracks 3
  tempo track=0 tick=0 micros=500000
  name track=1 kick
  note track=1 channel=9 key=36 velocity=100 on_ms=1000.000 off_ms=1125.000
  other track=1 <message>            (anything else but the end of a track)

Times come from mido's own tick-to-second conversion at the file's tempo.
"""
import sys

import mido


def main(path):
    mid = mido.MidiFile(path)
    print("format", mid.type)
    print("division", mid.ticks_per_beat)
    print("tracks", len(mid.tracks))
    tempo = None
    for number, track in enumerate(mid.tracks):
        for message in track:
            if message.type == "set_tempo":
                tempo = message.tempo
    if tempo is None:
        tempo = 500000

    def ms(tick):
        return 1000.0 * mido.tick2second(tick, mid.ticks_per_beat, tempo)

    for number, track in enumerate(mid.tracks):
        tick = 0
        sounding = {}
        for message in track:
            tick += message.time
            if message.type == "set_tempo":
                print("tempo track=%d tick=%d micros=%d" % (number, tick, message.tempo))
            elif message.type == "track_name":
                print("name track=%d %s" % (number, message.name))
            elif message.type == "note_on" and message.velocity > 0:
                key = (message.channel, message.note)
                if key in sounding:
                    print("other track=%d note_on while sounding %s" % (number, message))
                sounding[key] = (tick, message.velocity)
            elif message.type in ("note_off", "note_on"):
                key = (message.channel, message.note)
                if key not in sounding:
                    print("other track=%d note_off without note_on %s" % (number, message))
                    continue
                on, velocity = sounding.pop(key)
                print("note track=%d channel=%d key=%d velocity=%d on_ms=%.3f off_ms=%.3f"
                      % (number, message.channel, message.note, velocity, ms(on), ms(tick)))
            elif message.type not in ("end_of_track", "time_signature"):
                print("other track=%d %s" % (number, message))
        for (channel, note), (on, velocity) in sounding.items():
            print("other track=%d note never ends: channel=%d key=%d" % (number, channel, note))


if __name__ == "__main__":
    main(sys.argv[1])
