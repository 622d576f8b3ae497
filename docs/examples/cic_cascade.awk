# The CIC decimator and its compensator as one filter at the input rate: the CIC's impulse
# response (R ones divided by R, convolved N times) convolved with the compensator's taps spread
# R apart (the compensator runs at the output rate, one sample in R). Both are symmetric, so the
# cascade is too; averaging each tap with its mirror keeps it exactly so after rounding.
#   awk -v R=8 -v N=4 -f cic_cascade.awk compensator.txt > cascade.txt
{ h[n++] = $1 }
END {
  c[0] = 1
  len = 1
  for (s = 0; s < N; s++) {
    for (i = 0; i < len + R - 1; i++) t[i] = 0
    for (i = 0; i < len; i++) for (k = 0; k < R; k++) t[i + k] += c[i] / R
    len += R - 1
    for (i = 0; i < len; i++) c[i] = t[i]
  }
  m = len + R * (n - 1)
  for (i = 0; i < m; i++) y[i] = 0
  for (i = 0; i < len; i++) for (j = 0; j < n; j++) y[i + R * j] += c[i] * h[j]
  for (i = 0; i < m; i++) printf "%.17g\n", (y[i] + y[m - 1 - i]) / 2
}
