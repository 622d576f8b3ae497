#!/bin/sh
# A CIC compensator: a 4-stage CIC decimating by 8 to 48 kHz droops as |sinc(f/fs) / sinc(f/fs/8)|^4
# over the passband; the compensator's passband rises as the inverse, so that the cascade is flat.
#   sh docs/examples/cic_compensator.sh [BUILD_DIR]     (default ./build; writes into the current folder)
set -e
bin=${1:-./build}
here=$(dirname "$0")
# The shortest compensator: 0.1 dB of ripple about the inverse droop to 8.64 kHz, 60 dB from 14.4 kHz.
"$bin/firopt" --taps auto --fs 48000 --band '0,8640,(sinc(f/fs/8)/sinc(f/fs))^4,ripple=0.1' \
  --band 14400,24000,0,atten=60 --format json --output compensator.json
"$bin/firopt" --request compensator.json --output compensator.txt  # the same design, its taps as text
# The cascade at the input rate, 8 x 48 kHz, judged flat to 0.1 dB and drawn.
awk -v R=8 -v N=4 -f "$here/cic_cascade.awk" compensator.txt > cascade.txt
"$bin/firresp" --fs 384000 --band 0,8640,1,ripple=0.1 --svg cascade.svg --json cascade.txt > cascade.json
