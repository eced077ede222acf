-- Zigzag: a SLIDE that swings between two lanes at a fixed interval.
--
--!tvscr-begin
--title,ギザギザ
--variable,track,x,開始レーン,0,15,2
--variable,track,width,幅,1,16,4
--variable,track,swing,振れ幅,-15,15,8
--variable,beat,interval,折り返しの間隔,0,1,8
--variable,track,count,折り返しの数,1,64,8
--variable,check,mirror,左右反転,0
--!tvscr-end

function main()
  if interval < 1 then
    return
  end
  for i = 0, count do
    local lane = x
    if i % 2 == 1 then
      lane = x + swing
    end
    if mirror == 1 then
      lane = 16 - lane - width
    end
    g_Elements[#g_Elements + 1] = { x = lane, width = width, tick = i * interval }
  end
end
