// Stands in for a view that is not built yet.
export function Placeholder({ name }: { name: string }) {
  return (
    <section className="placeholder" data-placeholder={name}>
      {name}
    </section>
  );
}
