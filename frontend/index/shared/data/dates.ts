// Local calendar days as the data files write them: "YYYY-MM-DD".

const twoDigits = (n: number) => String(n).padStart(2, '0');

export function toDateKey(day: Date): string {
  return `${day.getFullYear()}-${twoDigits(day.getMonth() + 1)}-${twoDigits(day.getDate())}`;
}

const DAY_MS = 86_400_000;

// Whole days from the local midnight `today` to the day `key`; rounding absorbs a daylight-saving hour.
// NaN for a key that is no date, so every comparison with it fails.
export function daysFromToday(key: string, today: Date): number {
  return Math.round((new Date(`${key}T00:00:00`).getTime() - today.getTime()) / DAY_MS);
}

// The local midnight of the day `moment` falls on (the first moment of that day where midnight is skipped).
export function localMidnight(moment: Date): Date {
  return new Date(moment.getFullYear(), moment.getMonth(), moment.getDate());
}

// The day n calendar days after `day`, by day of the month, so a daylight-saving change shifts no day.
export function addCalendarDays(day: Date, n: number): Date {
  return new Date(day.getFullYear(), day.getMonth(), day.getDate() + n);
}
