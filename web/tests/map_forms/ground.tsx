<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.8" tiledversion="1.8.2" name="ground" tilewidth="16" tileheight="16" tilecount="3" columns="3">
 <image source="ground.png" width="48" height="16"/>
 <tile id="0" type="sand">
  <properties>
   <property name="walkable" type="bool" value="true"/>
  </properties>
 </tile>
 <tile id="1" type="water">
  <properties>
   <property name="walkable" type="bool" value="false"/>
  </properties>
 </tile>
 <tile id="2" type="road">
  <properties>
   <property name="walkable" type="bool" value="true"/>
  </properties>
 </tile>
</tileset>
