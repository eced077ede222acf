-- Stairs: a SLIDE that holds its lane for a while, then steps sideways, step after step. It uses every
-- kind of variable a header can declare: sliders, a slider in powers of two, a check box and a length.
--
--!tvscr-begin
--title,階段
--variable,track,x,開始レーン,0,15,0
--variable,track,width,幅,1,16,2
--variable,track,shift,一段の横移動,1,4,1
--variable,pow2track,steps,段数 (2 のべき),0,4,3
--variable,beat,stepLength,一段の長さ,0,1,16
--variable,check,leftward,右から左へ,0
--!tvscr-end

function main()
  if stepLength < 1 then
    return
  end
  -- The jump to the next lane takes an eighth of a step, at least one tick.
  local jump = math.max(1, stepLength // 8)
  local direction = 1
  local lane = x
  if leftward == 1 then
    direction = -1
    lane = 16 - x - width
  end
  local function add(l, tick)
    g_Elements[#g_Elements + 1] = { x = l, width = width, tick = tick }
  end
  for i = 0, steps - 1 do
    add(lane, i * stepLength)
    if jump < stepLength then
      add(lane, (i + 1) * stepLength - jump)
    end
    lane = lane + direction * shift
  end
  add(lane, steps * stepLength)
end
