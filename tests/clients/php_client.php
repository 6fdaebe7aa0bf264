<?php
// The service through PHP's SoapClient: the WSDL loaded from the server, every operation called.
// Prints what exchange_plan.py describes.
const ADDRESS = 'http://localhost:18041';
const SOLVERS = ['Exponential Smoothing', 'Holt Linear Trend'];
const LIMITS = ['MinInputLen', 'MaxInputLen', 'MinForecastLen', 'MaxForecastLen', 'MinNumInputs',
                'MaxNumInputs', 'MinNumOutputs', 'MaxNumOutputs'];
const LENGTH = 40;
const HORIZON = 5;

// Floats as the shortest text that reads back exactly, both printed and sent (SoapClient writes
// doubles with 'precision' digits, 14 by default, which would change the series).
ini_set('serialize_precision', '-1');
ini_set('precision', '17');

function number($x) {
  $x = (float)$x;
  if (is_infinite($x)) return $x > 0 ? 'INF' : '-INF';
  $t = var_export($x, true);
  return $t;
}
function text($t) { return ($t === null || $t === '') ? '(none)' : $t; }
function line(...$words) { echo implode(' ', $words), "\n"; }
function series() {
  $s = [];
  for ($i = 0; $i < LENGTH; $i++) $s[] = 100.0 + 0.5 * $i + 3.0 * sin($i / 3.0);
  return $s;
}
function items($a) { return $a === null ? [] : array_values((array)$a); }

$client = new SoapClient(ADDRESS . '/?wsdl', ['cache_wsdl' => WSDL_CACHE_NONE,
                                              'exceptions' => true]);
$call = function ($operation, ...$args) use ($client) {
  return $client->__soapCall($operation, $args);
};
line('active', $call('Server-IsActive', 0) ? 'true' : 'false');
line('address', $call('Server-Address', 0));
$count = $call('Solvers-Count', 0);
line('count', $count);
for ($i = 0; $i < $count; $i++) line('name', $i, $call('Solver-Name', $i));
foreach (SOLVERS as $solver) {
  $limits = [];
  foreach (LIMITS as $f) $limits[] = $call('Solver-' . $f, $solver);
  line('limits', $solver, ...$limits);
  $sizes = [];
  foreach (['MaxBufferLen', 'MaxParamLen', 'MaxReportLen', 'MaxSettingsLen'] as $f)
    $sizes[] = $call('Solver-' . $f, $solver, 1, LENGTH, 1, HORIZON);
  line('sizes', $solver, ...$sizes);
  $param = '';
  $n = LENGTH;
  $h = HORIZON;
  foreach (['CalculateForecasts', 'UpdateForecasts'] as $operation) {
    $input = ['iNumInputs' => 1, 'iInputLen' => $n, 'iNumOutputs' => 1, 'iForecastLen' => $h,
              'sSeriesNames' => 'Close', 'sModelParam' => $param, 'usModelBuffer' => '',
              'vdInputMatrix' => series(), 'vdOutputMatrix' => array_fill(0, $n + $h, INF),
              'vdVarianceMatrix' => array_fill(0, $n + $h, INF),
              'vdDateTime' => array_fill(0, $n, INF)];
    $answer = $call('Solver-' . $operation, $solver, $input);
    $param = $answer['sModelParam'] ?? '';
    line($operation, $solver, 'outputs', ...array_map('number', items($answer['vdOutputMatrix'] ?? null)));
    line($operation, $solver, 'variances', ...array_map('number', items($answer['vdVarianceMatrix'] ?? null)));
    line($operation, $solver, 'param', $param);
  }
  line('report', $solver, text($call('Solver-ModelReport', $solver, '', $param, '')));
  line('settings', $solver, text($call('Solver-SettingsForm', $solver, '', $param, '', ADDRESS)));
}
line('stop', $call('Server-Stop', 0) ? 'true' : 'false');
