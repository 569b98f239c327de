import '../../../../styles/editors.css';
import { useCallback, useMemo, useRef, useState } from 'react';
import { EDITOR_TOAST_MS, EditorToast } from '../EditorToast';
import { useToast } from '../../../shared/useToast';
import { EditorTopBar } from '../EditorTopBar';
import type { EditorProps } from '../editorProps';
import { newGraph, writeJsonDoc, type GraphFile } from '../formats';
import { baseName, folderOf } from '../../../shared/pathParts';
import { useEditorFile } from '../useEditorFile';
import { useSaveController } from '../useSaveController';
import { backendApi } from '../../../shared/backendApi';
import { openDialog } from '../../../shared/desktop';
import { IconDownload } from '../../../shared/icons';
import { buildChart } from './buildChart';
import { TABLE_MAX_COLUMNS, TABLE_MAX_ROWS, separatorFor, splitTable, workspaceRelative } from './csvTable';
import { EquationSampler } from './equationSampler';
import { exportPng } from './exportPng';
import { GraphChart, type DrawnChartJS } from './GraphChart';
import { GraphSide } from './GraphSide';
import { loadGraph } from './loadGraph';
import { useSampledEquations } from './useSampledEquations';
import { failureText } from '../../../shared/failureText';

const SAVE_DELAY_MS = 600;

export function GraphEditor({ node, workspaceDir, onBack }: EditorProps) {
  const relPath = node.rel_path;
  const folder = folderOf(relPath);
  const toast = useToast(EDITOR_TOAST_MS);
  const showToast = toast.show;
  const [graph, setGraph] = useState<GraphFile | null>(null);
  const graphRef = useRef<GraphFile | null>(null);
  const chartRef = useRef<DrawnChartJS | undefined>(undefined);
  const [sampler] = useState(() => new EquationSampler());
  const { state: saveState, controller, reloadOutside } = useSaveController({
    path: relPath,
    delayMs: SAVE_DELAY_MS,
    closeWrite: 'dirty',
    snapshot: () => graphRef.current,
    write: writeJsonDoc,
    onError: showToast,
  });

  const show = (shown: GraphFile) => {
    graphRef.current = shown;
    setGraph(shown);
  };
  useEditorFile({
    relPath,
    controller,
    showToast,
    loaded: (file) => show(loadGraph(file)),
    unreadable: () => show(newGraph()),
  });

  // Every change: applied to a copy, which becomes the graph and, once loaded, the one to save.
  const updateGraph = useCallback(
    (change: (graph: GraphFile) => void) => {
      if (!graphRef.current) return;
      const copy = structuredClone(graphRef.current);
      change(copy);
      graphRef.current = copy;
      setGraph(copy);
      controller.changed();
    },
    [controller],
  );

  const sampled = useSampledEquations(sampler, graph?.mode === 'math' ? graph.math : null);
  const chart = useMemo(() => (graph ? buildChart(graph, sampled) : null), [graph, sampled]);

  const loadCsv = useCallback(async () => {
    const picked = await openDialog({ multiple: false, filters: [{ name: 'CSV', extensions: ['csv', 'tsv'] }] });
    const chosen = Array.isArray(picked) ? picked[0] : picked;
    if (!chosen) return;
    const path = workspaceRelative(chosen, workspaceDir);
    try {
      const { rows, cut } = splitTable(await backendApi.readTextFile(path), separatorFor(path));
      updateGraph((g) => {
        g.mode = 'data';
        g.data.rows = rows;
      });
      if (cut) showToast(`Only the first ${TABLE_MAX_ROWS.toLocaleString('en-US')} rows and ${TABLE_MAX_COLUMNS} columns of the CSV were loaded`);
    } catch (error) {
      showToast(`Couldn't read CSV: ${failureText(error)}`);
    }
  }, [workspaceDir, updateGraph, showToast]);

  const runExport = useCallback(async () => {
    try {
      const written = await exportPng(chartRef.current ?? null, relPath);
      if (written !== null) showToast(`Exported ${baseName(written)}`);
    } catch (error) {
      showToast(`Export failed: ${failureText(error)}`);
    }
  }, [relPath, showToast]);

  if (!graph || !chart) {
    return (
      <div className="editor-frame">
        <EditorTopBar relPath={relPath} saveState={saveState} onBack={onBack} reloadOutside={reloadOutside} />
        <div className="viewer-loading">Loading…</div>
      </div>
    );
  }
  return (
    <div className="editor-frame graph-editor">
      <EditorTopBar relPath={relPath} saveState={saveState} onBack={onBack} reloadOutside={reloadOutside}>
        <div className="seg graph-mode">
          {(['data', 'math'] as const).map((mode) => (
            <button
              type="button"
              key={mode}
              className={graph.mode === mode ? 'on' : ''}
              onClick={() => updateGraph((g) => void (g.mode = mode))}
            >
              {mode === 'data' ? 'Data' : 'Equations'}
            </button>
          ))}
        </div>
        <span className="editor-spacer" />
        <button type="button" className="btn ghost" onClick={() => void runExport()}>
          <IconDownload size={13} /> Export PNG
        </button>
      </EditorTopBar>
      <div className="graph-body">
        <GraphSide
          graph={graph}
          update={updateGraph}
          onLoadCsv={() => void loadCsv()}
          notes={sampled.map((equation) => equation?.failure ?? null)}
        />
        <div className="graph-canvas">
          <div className="graph-canvas-inner">
            <GraphChart key={`${graph.mode}:${chart.type}`} chart={chart} chartRef={chartRef} />
          </div>
        </div>
      </div>
      <EditorToast message={toast.message} dismiss={toast.dismiss} workspaceDir={workspaceDir} folder={folder} />
    </div>
  );
}
