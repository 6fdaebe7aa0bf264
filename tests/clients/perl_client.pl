#!/usr/bin/perl
# The service through Perl's SOAP::Lite, called without the WSDL (SOAP::Lite reads no RPC/encoded
# arrays from one): every operation, with its parameters named and typed as the WSDL says.
# Prints what exchange_plan.py describes.
use strict;
use warnings;
use SOAP::Lite;

my $address = 'http://localhost:18041';
my @solvers = ('Exponential Smoothing', 'Holt Linear Trend');
my @limits = qw(MinInputLen MaxInputLen MinForecastLen MaxForecastLen MinNumInputs MaxNumInputs
                MinNumOutputs MaxNumOutputs);
my ($length, $horizon) = (40, 5);

my $soap = SOAP::Lite->proxy("$address/")->default_ns($address)->on_action(sub { '""' });
$soap->serializer->register_ns($address, 'Orva');

sub call {
  my ($operation, @params) = @_;
  my $som = $soap->call(SOAP::Data->name("Orva:$operation"), @params);
  die "$operation: " . $som->faultstring . "\n" if $som->fault;
  return $som;
}
sub int_param { SOAP::Data->name($_[0])->type('int')->value($_[1]) }
sub text_param { SOAP::Data->name($_[0])->type('string')->value($_[1]) }
sub array_param {
  my ($name, @values) = @_;
  my @items = map { SOAP::Data->name('item')->type('double')->value($_) } @values;
  return SOAP::Data->name($name)->type('SOAP-ENC:Array')
      ->attr({'SOAP-ENC:arrayType' => 'xsd:double[' . scalar(@values) . ']'})
      ->value(\@items);
}
# Numbers as the shortest text that reads back exactly: the text on the wire is that already.
sub number { my $x = shift; return $x }
sub text { my $t = shift; return (defined $t && $t ne '') ? $t : '(none)' }
sub line { print join(' ', @_), "\n" }
sub series { map { sprintf('%.17g', 100.0 + 0.5 * $_ + 3.0 * sin($_ / 3.0)) } 0 .. $length - 1 }
sub items {
  my $a = shift;
  return () unless defined $a;
  return @$a if ref $a eq 'ARRAY';
  return ($a);
}

line('active', call('Server-IsActive', int_param('iDummy', 0))->result ? 'true' : 'false');
line('address', call('Server-Address', int_param('iDummy', 0))->result);
my $count = call('Solvers-Count', int_param('iDummy', 0))->result;
line('count', $count);
line('name', $_, call('Solver-Name', int_param('iSolverIndex', $_))->result) for 0 .. $count - 1;
for my $solver (@solvers) {
  line('limits', $solver,
       map { call("Solver-$_", text_param('sSolver', $solver))->result } @limits);
  my @sizes = (int_param('iNumInputs', 1), int_param('iInputLen', $length),
               int_param('iNumOutputs', 1), int_param('iForecastLen', $horizon));
  line('sizes', $solver,
       map { call("Solver-$_", text_param('sSolver', $solver), @sizes)->result }
       qw(MaxBufferLen MaxParamLen MaxReportLen MaxSettingsLen));
  my $param = '';
  my ($n, $h) = ($length, $horizon);
  for my $operation (qw(CalculateForecasts UpdateForecasts)) {
    my $input = SOAP::Data->name('Input')->type('Orva:CalcInput')->value(\SOAP::Data->value(
        int_param('iNumInputs', 1), int_param('iInputLen', $n), int_param('iNumOutputs', 1),
        int_param('iForecastLen', $h), text_param('sSeriesNames', 'Close'),
        text_param('sModelParam', $param), text_param('usModelBuffer', ''),
        array_param('vdInputMatrix', series()),
        array_param('vdOutputMatrix', ('INF') x ($n + $h)),
        array_param('vdVarianceMatrix', ('INF') x ($n + $h)),
        array_param('vdDateTime', ('INF') x $n)));
    my $som = call("Solver-$operation", text_param('sSolver', $solver), $input);
    my $answer = $som->body->{CalcOutput};
    $param = $answer->{sModelParam} // '';
    line($operation, $solver, 'outputs', map { number($_) } items($answer->{vdOutputMatrix}));
    line($operation, $solver, 'variances', map { number($_) } items($answer->{vdVarianceMatrix}));
    line($operation, $solver, 'param', $param);
  }
  my @texts = (text_param('pModelBuffer', ''), text_param('pModelParameters', $param),
               text_param('pResPath', ''));
  line('report', $solver, text(call('Solver-ModelReport', text_param('sSolver', $solver),
                                    @texts)->result));
  line('settings', $solver, text(call('Solver-SettingsForm', text_param('sSolver', $solver),
                                      @texts, text_param('pServerName', $address))->result));
}
line('stop', call('Server-Stop', int_param('iDummy', 0))->result ? 'true' : 'false');
